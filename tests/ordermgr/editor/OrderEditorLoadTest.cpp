#include <QFile>

#include "EditorFixture.h"
#include "Gbk.h"
#include "ordermgr/core/EditorColumns.h"

namespace {

// An order without lines opens with one empty, unnumbered line of five rows; nothing waits to be
// saved.
TEST_F(EditorTest, EmptyOrderOpensWithOneEmptyLine) {
    openAs("li", AllRights);
    addOrder("D100");
    OrderEditorWindow* editor = open("D100");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), "D100-订单编辑器");
    EXPECT_EQ(editor->findChild<QGroupBox*>("GroupBox1")->title(), "订单 D100");
    EXPECT_EQ(gridOf(editor)->rowCount(), 6);
    EXPECT_EQ(gridOf(editor)->columnCount(), 11);
    EXPECT_EQ(cell(editor, 0, 1), "");
    EXPECT_EQ(cell(editor, 2, 0), "产品编号");
    EXPECT_EQ(cell(editor, 10, 0), "操作");
    EXPECT_FALSE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_TRUE(tool(editor, "ToolButton12")->isEnabled());
    EXPECT_EQ(editors->current(), editor);
    EXPECT_TRUE(editor->isWindow()) << "an editor of its own has its own task-bar button";
}

// Lines load in the order of their positions, their number, picture and description cells merged
// over five rows, the quantity as "0.##" and the price as "0.00"; a user without 录入 sees no
// price at all.
TEST_F(EditorTest, LinesLoadInPositionOrderWithMergedCellsAndPricesByRight) {
    addOrder("D101");
    addLine("D101", "B", 2.5, 3, 6);
    addLine("D101", "C", 12, 1.255, 11);
    addLine("D101", "A", 1, 10, 1);
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "录入" : "修改 only");
        openAs(enter ? "li" : "wang", enter ? AllRights : QStringList{"浏览", "修改"});
        OrderEditorWindow* editor = open("D101");
        ASSERT_TRUE(editor);
        EXPECT_EQ(gridOf(editor)->rowCount(), 16);
        EXPECT_EQ(QStringList({cell(editor, 2, 1), cell(editor, 2, 6), cell(editor, 2, 11)}),
                  QStringList({"A", "B", "C"}));
        EXPECT_EQ(QStringList({cell(editor, 0, 1), cell(editor, 0, 6), cell(editor, 0, 11)}),
                  QStringList({"1", "2", "3"}));
        EXPECT_EQ(cell(editor, 4, 6), "2.5");
        EXPECT_EQ(cell(editor, 6, 6), enter ? "3.00" : "");
        EXPECT_EQ(cell(editor, 7, 11), "描述C");
        for (int column : {0, 1, 7}) {
            const auto merge = gridOf(editor)->cellModel()->mergeAt(column, 13);
            ASSERT_TRUE(merge) << column;
            EXPECT_EQ(merge->top, 11);
            EXPECT_EQ(merge->bottom, 15);
        }
        EXPECT_FALSE(gridOf(editor)->cellModel()->mergeAt(2, 13));
        editor->close();
    }
}

// A confirmed order, and a user with neither 录入 nor 修改, get a read-only editor; "详细…" of the
// order tab brings the editor that holds the order to the front instead of opening a second one.
TEST_F(EditorTest, EditableFlagAndOneWindowPerOrder) {
    addOrder("D102", "已确认");
    addOrder("D103", "未确认");
    openAs("li", AllRights);
    OrderEditorWindow* confirmed = open("D102");
    EXPECT_FALSE(confirmed->editable());
    EXPECT_EQ(confirmed->findChild<QGroupBox*>("GroupBox1")->title(), "订单 D102（不能修改）");
    EXPECT_FALSE(tool(confirmed, "ToolButton4")->isEnabled());
    OrderEditorWindow* open103 = open("D103");
    EXPECT_TRUE(open103->editable());
    EXPECT_EQ(open("D103"), nullptr);
    EXPECT_EQ(editors->ownWindows().size(), 2);
    EXPECT_EQ(editors->current(), open103);

    openAs("zhao", {"浏览"});
    EXPECT_FALSE(open("D103")->editable());

    // "详细…" on the tab: the selected order opens; without one the user is told.
    openAs("qian", AllRights);
    form->show();
    form->ActivatePageNumber(OrderMainWindow::OrderEntryPage + 1);
    form->RefreshActivePage();
    settle();
    const int row = page->sheet().list().find("D103");
    ASSERT_GE(row, 0);
    page->sheet().select(row);
    QTest::mouseClick(page->findChild<QAbstractButton*>("SpeedButton21"), Qt::LeftButton);
    settle();
    ASSERT_EQ(editors->ownWindows().size(), 1);
    EXPECT_EQ(editors->current()->orderId(), "D103");
    responder.onMessage("请选择一个订单。", ui::Button::Ok);
    EXPECT_EQ(editors->openOwnWindow("  "), nullptr);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Query mode, docked in the tab's group box: at most 150 lines of all orders whose code holds the
// text, each naming its order, read-only whatever the rights; a quote in the text is only text.
TEST_F(EditorTest, QueryModeShows150LinesReadOnly) {
    openAs("li", AllRights);
    for (int order = 0; order < 3; ++order) {
        addOrder(QString("Q%1").arg(order));
        for (int line = 0; line < (order == 2 ? 51 : 50); ++line)
            addLine(QString("Q%1").arg(order), QString("QX%1").arg(line, 3, 10, QChar('0')), 1, 1,
                    line * 5 + 1);
    }
    addLine("Q0", "OTHER", 1, 1, 999);
    QGroupBox box(QStringLiteral("订单信息"));
    OrderEditorWindow* editor = editors->showDockedQuery(&box, {"QX", std::nullopt, std::nullopt}, "$$QX");
    settle();
    EXPECT_FALSE(editor->isWindow());
    EXPECT_FALSE(editor->editable());
    EXPECT_EQ(editor->sheet().lineCount(), 150);
    EXPECT_EQ(cell(editor, 9, 2), "所在订单：Q0");
    EXPECT_EQ(cell(editor, 9, OrderEditorSheet::firstRowOfLine(150) + 1), "所在订单：Q2");
    EXPECT_FALSE(tool(editor, "ToolButton12")->isEnabled());
    EXPECT_FALSE(editor->SaveOrder());

    OrderLineQuery quoted{"Q' or '1'='1", std::nullopt, std::nullopt};
    editors->showDockedQuery(&box, quoted, "$$");
    EXPECT_EQ(editors->docked(), editor) << "the docked editor is made once";
    EXPECT_EQ(editor->sheet().lineCount(), 1);
    EXPECT_EQ(cell(editor, 2, 1), "");

    // An order number afterwards: the same editor, editable again.
    addOrder("Q9");
    editors->showDocked(&box, "Q9");
    EXPECT_TRUE(editor->editable());
    editors->hideDocked();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(editors->docked(), nullptr);
}

// cols.ini moves the roles; a file with a key missing, not a whole number, outside 1 .. 9 or
// naming a column twice is reported and the default columns are used.
TEST_F(EditorTest, ColsIniMovesRolesOrIsReported) {
    const QString path = office.office.path("cols.ini");
    const auto write = [&](const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(gbk::encode(text));
    };
    const QString moved =
        "col1=1\r\ncol2=3\r\ncol3=2\r\ncol4=4\r\ncol5=5\r\ncol6=6\r\ncol7=7\r\ncol8=8\r\ncol9=9\r\n";
    write(moved);
    QString problem;
    EditorColumns columns = EditorColumns::read(path, &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(columns.code(), 3);
    EXPECT_EQ(columns.code2(), 2);

    const struct {
        QString text;
        QString says;
    } faults[] = {
        {QString(moved).remove("col9=9\r\n"), "缺少 col9"},
        {QString(moved).replace("col4=4", "col4=四"), "不是整数"},
        {QString(moved).replace("col4=4", "col4=10"), "超出范围"},
        {QString(moved).replace("col4=4", "col4=0"), "超出范围"},
        {QString(moved).replace("col4=4", "col4=3"), "col4 与 col2"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.says.toStdString());
        write(fault.text);
        problem.clear();
        columns = EditorColumns::read(path, &problem);
        EXPECT_TRUE(problem.contains(fault.says)) << problem.toStdString();
        EXPECT_EQ(columns.code(), 2);
        EXPECT_EQ(columns.quantity(), 4);
    }

    // The editor tells it when it opens and shows the default columns.
    openAs("li", AllRights);
    addOrder("D104");
    addLine("D104", "A", 1, 1, 1);
    responder.onMessage("col4 与 col2", ui::Button::Ok);
    OrderEditorWindow* editor = open("D104");
    EXPECT_TRUE(responder.wasShown("col4 与 col2"));
    EXPECT_EQ(cell(editor, 2, 1), "A");

    write(moved);
    OrderEditorWindow* movedEditor = nullptr;
    editor->close();
    movedEditor = open("D104");
    EXPECT_EQ(cell(movedEditor, 3, 1), "A");
    EXPECT_EQ(cell(movedEditor, 3, 0), "产品编号");
}

} // namespace
