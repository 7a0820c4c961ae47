/*
 * Checks the report window TGX_report_form over a test office that holds rates for A1's lines P1
 * and P2 and A10's line P9 in process 电镀, with a two-formula file for that process and a logged-in
 * clerk. Tests open the window, type into cells through the grid's model, and drive its actions
 * through the button handlers: Button1Click submits rates, Button2Click shows another order,
 * Button5Click deletes and Button6Click refreshes. Prompts are queued on the Responder ahead of
 * the call that raises them, and TearDown fails the test on any that was not queued.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include "../orders/OrdersOffice.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Gbk.h"
#include "Responder.h"
#include "UserRights.h"
#include "piecereport/TGX_report_form.h"

namespace {

// The report window over a test office: order A1 (and A10, whose id contains it) in 电镀.
class TGX_report_formTest : public ::testing::Test {
protected:
    OrdersOffice office;
    ui::Responder responder;
    std::unique_ptr<TGX_report_form> form;

    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // A10 contains A1 in its id, so its line shows that the fetch for A1 leaves it out.
        for (const auto& [key, rate] : {std::pair{"A1:P1", 0.5}, {"A1:P2", 0.25}, {"A10:P9", 9.0}})
            office.exec("insert into DDCPGXTABLE (ddcph, gxm, gj, bdcps, hgs) values (:k, '电镀', :gj, 100, 98)",
                        {{"k", QString(key)}, {"gj", rate}});
        // Formulas are read from a GBK file named after the process, one per CRLF-ended line.
        QFile formulas(office.office.path("电镀.txt"));
        ASSERT_TRUE(formulas.open(QIODevice::WriteOnly));
        formulas.write(gbk::encode("列2*列5\r\n列3*列2\r\n"));
        formulas.close();
        QString rights;
        for (const QString& right : UserRights::rightNames())
            rights += QStringLiteral("$结帐;") + "!!";
        ASSERT_TRUE(office.data.AddUser("clerk", "pw", rights));
        ASSERT_TRUE(office.data.CheckLogin("clerk", "pw"));
    }

    void TearDown() override {
        // The window goes first so prompts raised while it is destroyed are counted before the
        // check.
        form.reset();
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("\n").toStdString();
    }

    void open() {
        form = std::make_unique<TGX_report_form>(office.data, office.office.home());
        form->SetOrderId("A1  ");
        form->SetProcessName("电镀");
        form->showReport();
        QApplication::processEvents();
        // Events are processed twice so work queued during the first round also runs.
        QApplication::processEvents();
    }

    int row(const QString& code) const {
        for (int r = 0; r < form->lines()->rowCount(); ++r)
            if (form->lines()->value(r, "cpid").toString() == code)
                return r;
        return -1;
    }

    // Types a value into a cell of the grid, as the in-place editor does.
    void type(int r, const QString& field, const QVariant& value) {
        grid::DataGrid* grid = form->grid();
        int column = 0;
        // The field must name one of the grid's columns.
        while (grid->column(column)->fieldName() != field)
            ++column;
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(r, column), value));
    }
};

TEST_F(TGX_report_formTest, ShowsTheOrdersLinesAndKeepsEditsWithTheirSubtotals) {
    open();
    EXPECT_EQ(form->windowTitle(), "工序报表");
    EXPECT_EQ(form->grid()->toolTip(), "当前订单：A1 当前工序：电镀");
    EXPECT_EQ(form->formulas()->currentText(), "列2*列5");
    ASSERT_EQ(form->lines()->rowCount(), 2) << "A10's line stays on the server";
    const int p1 = row("P1");
    ASSERT_GE(p1, 0);
    // 0.5 × 98 = 49; after the edit below, 0.75 × 98 = 73.5.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 49);
    type(p1, "gj", "0.75");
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

TEST_F(TGX_report_formTest, ACircularFormulaKeepsTheSubtotalAndAConstantCountsZero) {
    open();
    const int p1 = row("P1");
    form->formulas()->setEditText("列2*列8");
    responder.onMessage("不能引用“列8”", ui::Button::Ok).once();
    type(p1, "gj", "1");
    // The refused 列8 formula leaves the subtotal at 49 instead of 1 × 98.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 49);
    form->formulas()->setEditText("列2*列5+7");
    responder.onMessage("当前公式中包含的7不是有效的参数", ui::Button::Ok).once();
    type(p1, "gj", "2");
    // The constant 7 counts zero: 2 × 98 = 196.
    EXPECT_DOUBLE_EQ(form->lines()->value(p1, "xj").toDouble(), 196);
}

TEST_F(TGX_report_formTest, SubmitsTheRatesAndDeletesTheWholeOrderWithCtrl) {
    open();
    type(row("P2"), "gj", "0.4");
    responder.onMessage("是否保存到服务器", ui::Button::Yes).onMessage("工价已成功的提交到了服务器", ui::Button::Ok);
    form->Button1Click();
    EXPECT_DOUBLE_EQ(office.value("select gj from DDCPGXTABLE where ddcph = 'A1:P2'").toDouble(), 0.4);
    // Only A1's rates go to the server; A10:P9 keeps 9.
    EXPECT_DOUBLE_EQ(office.value("select gj from DDCPGXTABLE where ddcph = 'A10:P9'").toDouble(), 9);

    // Another order's local lines are shown without a fetch from the server.
    responder.onInput("请输入要在当前工序显示的订单号", "A10").once();
    form->Button2Click();
    // A10 has no local lines, and no fetch is made for it.
    EXPECT_EQ(form->lines()->rowCount(), 0);
    EXPECT_EQ(form->grid()->toolTip(), "当前订单：A10 当前工序：电镀");
    responder.onInput("请输入要在当前工序显示的订单号", "A1").once();
    form->Button2Click();
    EXPECT_EQ(form->lines()->rowCount(), 2);

    responder.onMessage("真的要删除一个订单", ui::Button::Yes).onInput("请输入要删除的订单号", "A1");
    // true deletes the whole order A1 locally; the refresh then lists nothing.
    form->Button5Click(true);
    form->Button6Click();
    EXPECT_EQ(form->lines()->rowCount(), 0);
}

TEST_F(TGX_report_formTest, AProcessWithoutFormulaFilesStartsWithAnEmptyList) {
    form = std::make_unique<TGX_report_form>(office.data, office.office.home());
    form->SetOrderId("A1");
    // No 抛光.txt exists, so the formula list is empty.
    form->SetProcessName("抛光");
    form->showReport();
    QApplication::processEvents();
    EXPECT_EQ(form->formulas()->count(), 0);
}

} // namespace
