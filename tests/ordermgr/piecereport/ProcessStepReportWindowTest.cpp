/*
 * Drives the process-step report window against a test office whose server table holds rates for
 * lines P1 and P2 of order A1 and P9 of order A10, all in process 电镀, plus a two-formula file for
 * that process and a logged-in clerk. Each test opens the window through open(), edits cells
 * through type() or startTyping(), and checks both the window's rows and, through localValue(),
 * what reached the local file GJ2006.db. Expected message boxes and input prompts are queued on
 * the Responder before the call that raises them, and TearDown fails the test if any prompt
 * arrived unqueued. Under the formula 列2*列5 the expectations show the subtotal xj as the rate gj
 * times zps, which is 98 after the fetch.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "../core/OrdersOffice.h"
#include "DataGrid.h"
#include "DataGridColumn.h"
#include "DataNavigator.h"
#include "Dataset.h"
#include "Gbk.h"
#include "LocalDb.h"
#include "Responder.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/piecereport/ProcessStepReportWindow.h"

namespace {

// The report window over a test office: order A1 (and A10, whose id contains it) in 电镀.
class ProcessStepReportWindowTest : public ::testing::Test {
protected:
    OrdersOffice office;
    ui::Responder responder;
    // Held here so TearDown can destroy the window before the responder is checked.
    std::unique_ptr<ProcessStepReportWindow> form;

    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // A10 contains A1 in its id, so its line shows that fetching A1 does not pick it up; its
        // rate 9 later shows that a submit leaves it alone.
        for (const auto& [key, rate] : {std::pair{"A1:P1", 0.5}, {"A1:P2", 0.25}, {"A10:P9", 9.0}})
            office.exec(
                "insert into DDCPGXTABLE (ddcph, gxm, gj, bdcps, hgs) values (:k, '电镀', :gj, 100, 98)",
                {{"k", QString(key)}, {"gj", rate}});
        // Formulas come from a GBK text file named after the process, one per CRLF-ended line, and
        // the first line becomes the current formula.
        QFile formulas(office.office.path("电镀.txt"));
        ASSERT_TRUE(formulas.open(QIODevice::WriteOnly));
        formulas.write(gbk::encode("列2*列5\r\n列3*列2\r\n"));
        formulas.close();
        QString rights;
        for (const QString& right : UserRights::rightNames())
            rights += QStringLiteral("$结帐;") + "!!";
        // The user is added and logged in before any window is built.
        ASSERT_TRUE(ordermgr::UserTable(office.data.IBTransaction3).addUser("clerk", "pw", rights));
        ASSERT_TRUE(office.data.CheckLogin("clerk", "pw"));
    }

    void TearDown() override {
        // The window goes first so any prompt it raises while being destroyed is already counted
        // when unexpected prompts are checked.
        form.reset();
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("\n").toStdString();
    }

    void open() {
        form = std::make_unique<ProcessStepReportWindow>(office.data, office.office.home());
        // The padded id is trimmed by the window, as the tooltip later shows plain A1.
        form->SetOrderId("A1  ");
        form->SetProcessName("电镀");
        form->showReport();
        // Events are processed twice so work queued while handling the first round also runs
        // before the test reads the rows.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Returns the row showing the part code, or -1 when no row does.
    int row(const QString& code) const {
        for (int r = 0; r < form->lines()->rowCount(); ++r)
            if (form->lines()->value(r, "cpid").toString() == code)
                return r;
        return -1;
    }

    // A rate as the local file holds it, read through a connection of its own.
    double localValue(const QString& code, const char* field) {
        // A separate connection sees only what the window has written to the file, not its
        // in-memory rows; -1 means no matching line.
        localdb::LocalDb file;
        file.open(office.office.path("GJ2006.db"));
        const auto rows =
            file.query(QStringLiteral("select %1 from ddtable where ddid = 'A1' and gx = ? and cpid = ?")
                           .arg(QLatin1String(field)),
                       {QStringLiteral("电镀"), code});
        return rows.empty() ? -1 : rows[0][0].toDouble();
    }

    int columnOf(const char* field) const {
        return form->grid()->columnByField(QLatin1String(field))->index();
    }

    // Opens the in-place editor on a cell and types into it, leaving it open.
    void startTyping(int r, const char* field, const QString& text) {
        grid::DataGrid* grid = form->grid();
        grid->setCurrentIndex(grid->model()->index(r, columnOf(field)));
        grid->edit(grid->currentIndex());
        ASSERT_TRUE(grid->isEditing());
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        // The editor may sit on the grid or on one of its direct child table views, so each is
        // asked for a widget at the current index until one answers.
        for (QTableView* part : grid->findChildren<QTableView*>(QString(), Qt::FindDirectChildrenOnly))
            if (!editor)
                editor = part->indexWidget(grid->currentIndex());
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        // The text is set but not committed, so the edit stays open for close() or the navigator
        // to resolve.
        qobject_cast<QLineEdit*>(editor)->setText(text);
    }

    // Types a value into a cell of the grid, as the in-place editor does.
    void type(int r, const QString& field, const QVariant& value) {
        grid::DataGrid* grid = form->grid();
        int column = 0;
        // The field must name one of the grid's columns; the loop stops at the first match.
        while (grid->column(column)->fieldName() != field)
            ++column;
        // A value the model refuses fails the test at once.
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(r, column), value));
    }
};

TEST_F(ProcessStepReportWindowTest, ShowsTheOrdersLinesAndKeepsEditsWithTheirSubtotals) {
    open();
    EXPECT_EQ(form->windowTitle(), "工序报表");
    EXPECT_EQ(form->grid()->toolTip(), "当前订单：A1 当前工序：电镀");
    EXPECT_EQ(form->formulas()->currentText(), "列2*列5");
    // Only A1's two lines are fetched, not A10:P9.
    ASSERT_EQ(form->lines()->rowCount(), 2) << "A10's line stays on the server";
    const int p1 = row("P1");
    ASSERT_GE(p1, 0);
    // 0.5 × 98 = 49 under 列2*列5.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 49);
    type(p1, "gj", "0.75");
    // After the edit, 0.75 × 98 = 73.5.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 73.5);

    // A rate changed on the server meanwhile does not replace the local one in a new window.
    office.exec("update DDCPGXTABLE set gj = 3");
    form->close();
    form.reset();
    open();
    const int again = row("P1");
    EXPECT_DOUBLE_EQ(form->lines()->value(again, "gj").toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(form->lines()->value(again, "xj").toDouble(), 73.5);
}

TEST_F(ProcessStepReportWindowTest, ACircularFormulaKeepsTheSubtotalAndAConstantCountsZero) {
    open();
    const int p1 = row("P1");
    form->formulas()->setEditText("列2*列8");
    // The reference to 列8 is refused with a message, and the edit to rate 1 leaves the subtotal at
    // its earlier 49 rather than 1 × 98.
    responder.onMessage("不能引用“列8”", ui::Button::Ok).once();
    type(p1, "gj", "1");
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 49);
    form->formulas()->setEditText("列2*列5+7");
    // The constant 7 is reported as no valid parameter and counts zero, so rate 2 gives 2 × 98 + 0
    // = 196.
    responder.onMessage("当前公式中包含的7不是有效的参数", ui::Button::Ok).once();
    type(p1, "gj", "2");
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 196);
}

TEST_F(ProcessStepReportWindowTest, SubmitsTheRatesAndDeletesTheWholeOrderWithCtrl) {
    open();
    type(row("P2"), "gj", "0.4");
    responder.onMessage("是否保存到服务器", ui::Button::Yes)
        .onMessage("工价已成功的提交到了服务器", ui::Button::Ok);
    form->submitRates();
    EXPECT_DOUBLE_EQ(office.value("select gj from DDCPGXTABLE where ddcph = 'A1:P2'").toDouble(), 0.4);
    // Only the current order's rates are sent; A10:P9 keeps its 9.
    EXPECT_DOUBLE_EQ(office.value("select gj from DDCPGXTABLE where ddcph = 'A10:P9'").toDouble(), 9);

    // Another order's local lines are shown without a fetch from the server.
    responder.onInput("请输入要在当前工序显示的订单号", "A10").once();
    form->showOtherOrder();
    // A10 has no local lines, so nothing is listed even though the server holds one; the tooltip
    // still names the new order.
    EXPECT_EQ(form->lines()->rowCount(), 0);
    EXPECT_EQ(form->grid()->toolTip(), "当前订单：A10 当前工序：电镀");
    responder.onInput("请输入要在当前工序显示的订单号", "A1").once();
    form->showOtherOrder();
    EXPECT_EQ(form->lines()->rowCount(), 2);

    responder.onMessage("真的要删除一个订单", ui::Button::Yes).onInput("请输入要删除的订单号", "A1");
    // true asks for the whole order to be deleted, after the confirmation and the order-number
    // prompt; the refresh then lists nothing for A1.
    form->deleteLocalOrder(true);
    form->refresh();
    EXPECT_EQ(form->lines()->rowCount(), 0);
}

// Without a formula file the list is empty; an edit keeps the line's subtotal (and so the total),
// and the user is told once that the process has no formula.
TEST_F(ProcessStepReportWindowTest, AProcessWithoutFormulaFilesStartsWithAnEmptyList) {
    // Only a 抛光 line is seeded and no 抛光.txt is written, so the formula list starts empty.
    office.exec(
        "insert into DDCPGXTABLE (ddcph, gxm, gj, bdcps, hgs) values ('A1:P1', '抛光', 0.5, 100, 98)");
    form = std::make_unique<ProcessStepReportWindow>(office.data, office.office.home());
    form->SetOrderId("A1");
    form->SetProcessName("抛光");
    form->showReport();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(form->formulas()->count(), 0);
    const int p1 = row("P1");
    ASSERT_GE(p1, 0);
    const double subtotal = form->lines()->value(p1, "xj").toDouble();
    // Queued once, so the two edits below may raise the notice only one time.
    responder.onMessage("工序“抛光”没有小计公式", ui::Button::Ok).once();
    type(p1, "gj", "0.75");
    type(p1, "gj", "0.8");
    // The subtotal keeps its fetched value while the rate takes the last edit.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), subtotal);
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "gj").toDouble(), 0.8);
}

TEST_F(ProcessStepReportWindowTest, AnEditOpenAtClosingIsPostedDroppedOrKeepsTheWindow) {
    open();
    startTyping(row("P1"), "gj", "0.9");
    // Cancel keeps the window open with the editor still active and nothing written to the file.
    responder.onMessage("有数据尚未保存，是否保存？", ui::Button::Cancel).once();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->grid()->isEditing());
    EXPECT_DOUBLE_EQ(localValue("P1", "gj"), 0.5);

    // Yes posts the typed 0.9 before closing, so the file holds 0.9 and 0.9 × 98 = 88.2.
    responder.onMessage("有数据尚未保存，是否保存？", ui::Button::Yes).once();
    EXPECT_TRUE(form->close());
    EXPECT_DOUBLE_EQ(localValue("P1", "gj"), 0.9);
    EXPECT_DOUBLE_EQ(localValue("P1", "xj"), 0.9 * 98);

    open();
    startTyping(row("P1"), "gj", "5");
    // No drops the typed 5, so the file keeps 0.9 from the previous window.
    responder.onMessage("有数据尚未保存，是否保存？", ui::Button::No).once();
    EXPECT_TRUE(form->close());
    EXPECT_DOUBLE_EQ(localValue("P1", "gj"), 0.9);
}

TEST_F(ProcessStepReportWindowTest, TheGridFreezesSortsAndNavigatesOverTheLocalLines) {
    open();
    grid::DataGrid* grid = form->grid();
    // The first two columns stay fixed.
    EXPECT_EQ(grid->frozenColumns(), 2);
    ASSERT_TRUE(form->navigator());
    EXPECT_EQ(form->navigator()->objectName(), "DBNavigator1");
    EXPECT_EQ(form->lines()->value(0, "cpid").toString(), "P1");

    // Sorted by the rate, highest first: an edit of the first row is P1's.
    grid->sortBy(grid->columnByField("gj"), Qt::DescendingOrder);
    EXPECT_EQ(form->lines()->value(0, "cpid").toString(), "P1");
    grid->sortBy(grid->columnByField("gj"), Qt::AscendingOrder);
    ASSERT_EQ(form->lines()->value(0, "cpid").toString(), "P2");
    // Row 0 after sorting is P2, so the edit lands on P2's line: 0.25 × 10 = 2.5, while P1 keeps
    // zps 98.
    type(0, "zps", "10");
    EXPECT_DOUBLE_EQ(localValue("P2", "zps"), 10);
    EXPECT_DOUBLE_EQ(localValue("P2", "xj"), 2.5);
    EXPECT_DOUBLE_EQ(localValue("P1", "zps"), 98);

    // The navigator's edit and post go through the same subtotal and local write.
    form->lines()->moveTo(1); // P1
    grid->setCurrentIndex(grid->model()->index(1, columnOf("cpid")));
    // Edit from the navigator moves the current cell from cpid to the gj column and opens the
    // editor there.
    form->navigator()->click(grid::DataNavigator::Edit);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->currentIndex().column(), columnOf("gj"));
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    for (QTableView* part : grid->findChildren<QTableView*>(QString(), Qt::FindDirectChildrenOnly))
        if (!editor)
            editor = part->indexWidget(grid->currentIndex());
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    qobject_cast<QLineEdit*>(editor)->setText("2");
    // Post commits the typed 2, giving 2 × 98 = 196 in the file.
    form->navigator()->click(grid::DataNavigator::Post);
    EXPECT_DOUBLE_EQ(localValue("P1", "gj"), 2);
    EXPECT_DOUBLE_EQ(localValue("P1", "xj"), 196);
}

TEST_F(ProcessStepReportWindowTest, ATypedFormulaJoinsTheListWhenLeavingTheBoxAndLeadsItWhenSaved) {
    open();
    QLineEdit* box = form->formulas()->lineEdit();
    box->setText("列3*列5");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    // Losing focus appends the typed formula as the third entry and selects it.
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(form->formulas()->count(), 3);
    EXPECT_EQ(form->formulas()->currentIndex(), 2);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(form->formulas()->count(), 3) << "a formula in the list is not added twice";

    form->close();
    QFile formulas(office.office.path("电镀.txt"));
    ASSERT_TRUE(formulas.open(QIODevice::ReadOnly));
    // Closing rewrites the file in GBK with CRLF endings, the typed formula leading.
    EXPECT_EQ(gbk::decode(formulas.readAll()), "列3*列5\r\n列3*列2\r\n列2*列5\r\n");
}

} // namespace
