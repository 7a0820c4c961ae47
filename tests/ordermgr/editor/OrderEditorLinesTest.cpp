#include <QDir>
#include <QFile>
#include <optional>

#include "EditorFixture.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "PrivateServer.h"
#include "ordermgr/common/ErrorHandler.h"

namespace {

// Adding and inserting lines keep five rows a line, the merges and the numbers; clearing a line
// puts its old texts on the undo stack between two "$term" entries and keeps its rows.
TEST_F(EditorTest, AddInsertAndClearLines) {
    openAs("li", AllRights);
    addOrder("L1");
    addLine("L1", "A", 1, 1, 1);
    OrderEditorWindow* editor = open("L1");
    click(editor, "ToolButton12");
    EXPECT_EQ(gridOf(editor)->rowCount(), 11);
    EXPECT_EQ(cell(editor, 0, 6), "2");
    ASSERT_TRUE(gridOf(editor)->selectCell(4, 3));
    click(editor, "ToolButton13");
    EXPECT_EQ(gridOf(editor)->rowCount(), 16);
    EXPECT_EQ(cell(editor, 2, 1), "");
    EXPECT_EQ(cell(editor, 2, 6), "A");
    EXPECT_EQ(QStringList({cell(editor, 0, 1), cell(editor, 0, 6), cell(editor, 0, 11)}),
              QStringList({"1", "2", "3"}));
    for (int line = 1; line <= 3; ++line) {
        const auto merge = gridOf(editor)->cellModel()->mergeAt(7, OrderEditorSheet::firstRowOfLine(line));
        ASSERT_TRUE(merge) << line;
        EXPECT_EQ(merge->bottom - merge->top, 4);
    }
    EXPECT_EQ(OrderEditorSheet::CurrentEditorLine(10), 2);
    EXPECT_EQ(OrderEditorSheet::CurrentEditorLine(11), 3);

    editor->sheet().ClearEditorLine(6);
    const QStringList& undo = editor->sheet().undoStack();
    ASSERT_EQ(undo.size(), 11);
    EXPECT_EQ(undo.first(), "$term");
    EXPECT_EQ(undo.at(1), "2,6:A");
    EXPECT_EQ(undo.last(), "$term");
    EXPECT_EQ(gridOf(editor)->rowCount(), 16);
    EXPECT_EQ(cell(editor, 2, 6), "");
}

// 另存 writes the grid to a .jod file; 载入 fills it back: every line new, the first line of each
// stored code marked with that code, and a stored line the file lacks removed by the next save.
TEST_F(EditorTest, JodFilesSaveAndLoadMarkTheLines) {
    openAs("li", AllRights);
    addOrder("J1");
    addLine("J1", "A", 1, 1, 1, {{"wcsl", 3.0}});
    addLine("J1", "B", 1, 1, 6);
    OrderEditorWindow* editor = open("J1");
    click(editor, "ToolButton12");
    type(editor, 2, 11, "A");
    type(editor, 4, 11, "2");
    type(editor, 5, 11, "Pc");
    type(editor, 6, 11, "1");
    type(editor, 2, 6, "NEW1");
    const QString path = office.office.path("J1.jod");
    responder.onFile("另存", office.office.path("J1"));
    click(editor, "ToolButton5");
    ASSERT_TRUE(QFile::exists(path));
    responder.onMessage("内容已更改，是否保存？", ui::Button::No).once();
    editor->close();
    settle();

    editor = open("J1");
    responder.onFile("载入", path);
    click(editor, "ToolButton4");
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(QStringList({cell(editor, 10, 1), cell(editor, 10, 6), cell(editor, 10, 11)}),
              QStringList({"A", "new", "new"}));
    EXPECT_EQ(editor->sheet().pendingRemovals(), QStringList{"B"});

    // Two lines of A: refused until one changes.
    responder.onMessage("与第1行的相同", ui::Button::Ok).once();
    click(editor, "ToolButton1");
    type(editor, 2, 11, "C");
    click(editor, "ToolButton1");
    EXPECT_EQ(storedOrder("J1"), "A@1 NEW1@6 C@11");
    EXPECT_DOUBLE_EQ(stored("J1", "A", "wcsl").toDouble(), 3);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The history list lies under chat as the order number's file; a number that is no plain file
// name stays inside chat.
TEST_F(EditorTest, HistoryStaysUnderChat) {
    const QString folder = office.office.home();
    EXPECT_EQ(OrderEditorSheet::historyFile(folder, "D1"), folder + "chat/D1.txt");
    const QString unsafe = OrderEditorSheet::historyFile(folder, "../../etc/x");
    EXPECT_TRUE(unsafe.startsWith(folder + "chat/")) << unsafe.toStdString();
    EXPECT_EQ(QFileInfo(unsafe).absolutePath(), QDir::cleanPath(folder + "chat"));

    openAs("li", AllRights);
    addOrder("../H");
    ASSERT_TRUE(QDir().mkpath(folder + "chat"));
    ASSERT_TRUE(gbktextfile::replace(OrderEditorSheet::historyFile(folder, "../H"),
                                     gbk::encode("2026-01-01 改了\r\n")));
    OrderEditorWindow* editor = open("../H");
    EXPECT_EQ(editor->sheet().history(), QStringList{"2026-01-01 改了"});
    editor->sheet().history() << "2026-01-02 又改了";
    editor->close();
    settle();
    EXPECT_EQ(gbktextfile::readLines(OrderEditorSheet::historyFile(folder, "../H")).value_or(QStringList{}),
              QStringList({"2026-01-01 改了", "2026-01-02 又改了", ""}));
    EXPECT_FALSE(QFile::exists(folder + "H.txt"));
}

// The main window's questions: 16 finds the editor of an order; 32 asks a changed editor, where
// Cancel vetoes closing the main window, Yes saves and No closes the editor unsaved.
TEST_F(EditorTest, MainWindowClosingAsksChangedEditors) {
    openAs("li", AllRights);
    addOrder("W1");
    addLine("W1", "A", 1, 1, 1);
    OrderEditorWindow* editor = open("W1");
    EXPECT_EQ(ui::sendMessage(editor, ui::WM_ORDER_EDITOR_QUERY, 16, QString("W1")), 1);
    EXPECT_EQ(ui::sendMessage(editor, ui::WM_ORDER_EDITOR_QUERY, 16, QString("W2")), 0);
    EXPECT_EQ(ui::sendMessage(editor, ui::WM_ORDER_EDITOR_QUERY, 32, QString()), 0);

    type(editor, 4, 1, "6");
    responder.onMessage("W1 内容已更改，是否保存？", ui::Button::Cancel).once();
    EXPECT_FALSE(form->mayClose());
    EXPECT_EQ(responder.shown().last().request.caption, "更改");

    responder.onMessage("W1 内容已更改，是否保存？", ui::Button::Yes).once();
    responder.onMessage("确认退出？", ui::Button::No).once();
    EXPECT_FALSE(form->mayClose());
    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 6);

    type(editor, 4, 1, "7");
    QPointer<OrderEditorWindow> watched = editor;
    responder.onMessage("W1 内容已更改，是否保存？", ui::Button::No).once();
    responder.onMessage("确认退出？", ui::Button::Yes).once();
    EXPECT_TRUE(form->mayClose());
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "No closes the editor";
    EXPECT_DOUBLE_EQ(stored("W1", "A", "CPMC").toDouble(), 6);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The server stopped under a changed editor: the save reaches the program's error handler, the
// editor's grid is kept in a .jod file of the program folder that a message names, the program
// ends, and the stored lines are the old ones.
TEST_F(EditorTest, LostConnectionKeepsTheGridInAJodFile) {
    std::optional<PrivateServer> server;
    server.emplace("lost-editor");
    if (!server->started())
        GTEST_SKIP() << "no Firebird server could be started";
    QTemporaryDir files;
    QFile::setPermissions(files.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString file = files.path() + "/main.fdb";
    ASSERT_TRUE(QFile::copy(office.office.path("main.fdb"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    ASSERT_TRUE(writeOrdersInfIni(office.office.path("inf.ini"), server->address() + ":" + file,
                                  office.office.path("picture.fdb"), "SYSDBA", "lost-editor"));
    ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
    openAs("li", AllRights);
    addOrder("X/1");
    addLine("X/1", "A", 1, 1, 1);
    OrderEditorWindow* editor = open("X/1");
    type(editor, 4, 1, "5");

    server.reset();
    responder.onMessage("与服务器的连接意外中断", ui::Button::Ok);
    responder.onMessage("未保存的订单内容已写入", ui::Button::Ok);
    const bool ran = ErrorHandler::guard([&] { editor->saveCommand(); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(ends, 1);
    const QString kept = office.office.home() + "X%2F1.jod";
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(responder.shown().last().request.text.contains(kept));
    form.reset();

    db::Attachment attachment;
    attachment.open(TestOffice::embeddedParams(file));
    db::Transaction transaction(attachment);
    db::Statement quantity(transaction, "select cpmc from orderdtltable where id = 'X/1'");
    quantity.execute();
    ASSERT_TRUE(quantity.next());
    EXPECT_DOUBLE_EQ(quantity.value(0).toDouble(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
