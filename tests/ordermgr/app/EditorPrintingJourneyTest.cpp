/*
 * Checks three ways of printing an order from its editor. It first writes the office's print
 * templates: a GBK list that maps 客户 to cstid, an HTML quotation page, and a spreadsheet template
 * of three cells. It then stores order JP1 with one line and opens that order's editor. Each print
 * path is checked through what the recorder captured: the opened documents for the page and the
 * workbook, and the started programs for the process sheet. The responder must have seen no
 * message it was not told to expect.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QDir>
#include <QMenu>
#include <QTreeView>

#include "Gbk.h"
#include "OrderLinesGrid.h"
#include "SheetTemplates.h"
#include "TemplateWorkbook.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"

namespace {

// The clerk prints an order from its editor: 打印 (Ctrl+P) shows the quotation page in the
// browser, the menu's entry of the office's spreadsheet template opens the order document in the
// spreadsheet program, and the process sheet of the current line goes to the report host.
class EditorPrintingJourneyTest : public OrderJourneyTest {
protected:
    QWidget* sheet() const { return form->pageSheet(PageHost::OrderEntryPage); }

    // The entry of the print menu reached through its submenus by captions.
    static void chooseFromMenu(OrderEditorWindow* editor, const QStringList& path) {
        // Follows the captions one level at a time; when two entries share a caption, the last one
        // wins. A failed ASSERT returns only from this helper, so the test itself goes on and the
        // later checks on the recorder fail instead.
        QMenu* menu = editor->findChild<QMenu*>("PopupMenu2");
        ASSERT_TRUE(menu);
        for (int step = 0; step < path.size(); ++step) {
            QAction* found = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == path.at(step))
                    found = action;
            ASSERT_TRUE(found) << path.at(step).toStdString();
            if (step + 1 < path.size()) {
                menu = found->menu();
                ASSERT_TRUE(menu) << path.at(step).toStdString();
            } else {
                found->trigger();
            }
        }
        settle();
    }

    // The parent folders are made first because opening a QFile for writing creates no
    // directories. The file is flushed and closed when it goes out of scope.
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(home() + name).path());
        QFile file(home() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(EditorPrintingJourneyTest, QuotationOrderDocumentAndProcessSheet) {
    write("打印模板/list.txt", gbk::encode("客户=cstid\n"));
    write("打印模板/临时报表/报价单.htm", gbk::encode("<p>{客户}</p>^<p>{产品编号} {数量} {小计}</p>^"));
    sheettemplates::Template document;
    document.cells = {{1, 1, "{客户}"}, {2, 1, "$begin$1{产品编号}"}, {2, 2, "{数量}"}};
    QDir().mkpath(home() + "打印模板/excel");
    ASSERT_TRUE(sheettemplates::make(home() + "打印模板/excel/生产单.xlsx", document));
    // The order belongs to the logged-in user through odywy, so it is listed for that user on the
    // order-entry tab.
    testsql::exec(form->data().IBTransaction3,
                  "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy) "
                  "values('JP1', 'C9', :y, current_date, current_date, 100, 0, '0')",
                  {{"y", login.name}});
    // The 2.5 stored in cpmc is what the outputs show as the quantity. With the price cpdj of 4,
    // it gives the expected 小计 of 10.00.
    testsql::exec(form->data().IBTransaction3,
                  "insert into orderdtltable(id, cpid, cpmc, cpdw, cpdj, KUOZHAN6) "
                  "values('JP1', 'AB1', 2.5, 'Pc', 4, 1)");
    clickTab(OrderMainWindow::OrderEntryPage);
    clickButton(sheet(), "SpeedButton10");
    clickOrder("JP1");
    clickButton(sheet(), "SpeedButton21");
    // The editor opened by the clicks above is taken as the current one of OrderEditors.
    OrderEditorWindow* editor = OrderEditors::of(*form)->current();
    ASSERT_TRUE(editor);

    // The window is made active and the grid focused so that the Ctrl+P shortcut is delivered
    // inside the editor.
    editor->activateWindow();
    QApplication::setActiveWindow(editor);
    editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->setFocus();
    QTest::keySequence(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1"), QKeySequence("Ctrl+P"));
    settle();
    ASSERT_EQ(recorder.documents().size(), 1);
    QFile page(recorder.documents().last().toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(gbk::decode(page.readAll()), "<p>C9</p><p>AB1 2.5 10.00</p>");

    // The filled workbook lands in 文档 rather than the template folder. Its cells hold the order's
    // values in place of the placeholders.
    chooseFromMenu(editor, {"外销和生产单", "生产单"});
    ASSERT_EQ(recorder.documents().size(), 2);
    const QString filled = recorder.documents().last().toLocalFile();
    EXPECT_TRUE(filled.endsWith(".xlsx"));
    sheet::TemplateWorkbook workbook;
    ASSERT_TRUE(workbook.open(filled, home() + "read.xlsx")) << workbook.error().toStdString();
    EXPECT_EQ(QStringList({workbook.cellText(1, 1), workbook.cellText(2, 1), workbook.cellText(2, 2)}),
              QStringList({"C9", "AB1", "2.5"}));
    EXPECT_EQ(QFileInfo(filled).absolutePath(), QDir(home() + "文档").absolutePath());

    // Without a spreadsheet program the workbook is still written, and the box says where.
    recorder.setStartsSucceed(false);
    {
        // Starting the spreadsheet program fails here. The message box is matched by the native
        // path prefix of the written file and answered with Ok.
        ui::Responder answers;
        answers.onMessage(QDir::toNativeSeparators(home() + "文档/生产单-"), ui::Button::Ok);
        chooseFromMenu(editor, {"外销和生产单", "生产单"});
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    }
    recorder.setStartsSucceed(true);
    // There are two files, one from the earlier successful print and one from the failed start.
    EXPECT_EQ(QDir(home() + "文档").entryList({"生产单-*.xlsx"}, QDir::Files).size(), 2);

    // The process sheet covers the selected line. Its one started program gets the report name and
    // the line's quantity in its first argument.
    ASSERT_TRUE(editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->selectCell(2, 1));
    chooseFromMenu(editor, {"FR3 流程单(推荐)", "当前编号"});
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_TRUE(recorder.programs().last().arguments.value(0).startsWith("指定报表名=liuchengdan.fr3;"));
    EXPECT_TRUE(recorder.programs().last().arguments.value(0).contains("2.5 as ddsl"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
