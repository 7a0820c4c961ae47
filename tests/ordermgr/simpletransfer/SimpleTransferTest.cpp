#include <QFile>
#include <QSlider>
#include <QTimer>

#include "../transfer/TransferFixture.h"
#include "Gbk.h"
#include "StringGridModel.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/transfer/SimpleTransferDialog.h"

namespace {

using namespace ordermgr::simplecol;

class SimpleTransferTest : public TransferTest {
protected:
    std::unique_ptr<SimpleTransferDialog> window;

    void TearDown() override {
        window.reset();
        if (page && page->simpleForm())
            delete page->simpleForm();
        TransferTest::TearDown();
    }

    // A part with its mould and a stock record of one colour.
    void addStock(const QString& part, const QString& colour, double qualified, double blanks) {
        if (count("ljxinxib where ljbh = :p", {{"p", part}}) == 0)
            office.exec("insert into ljxinxib(ljbh, suxt) values(:p, 'M-' || :p)", {{"p", part}});
        office.exec("insert into ljckb(pjbh, blgdd, shul, mpshul) values(:p, :c, :s, :m)",
                    {{"p", part}, {"c", colour}, {"s", qualified}, {"m", blanks}});
    }

    // The window over the orders as the tab hands them, opened without the tab; what it transfers
    // or takes back moves in the tab's lists.
    SimpleTransferDialog& openWindow(const QString& list, bool partsMode = true, int overrun = 10) {
        window = std::make_unique<SimpleTransferDialog>(office.data);
        window->setMoveListRow([this](const QString& order, bool transferred) {
            if (page)
                page->MoveTransferListRow(order, transferred);
        });
        window->findChild<QSlider*>("TrackBar1")->setValue(overrun);
        window->setOrderList(list, partsMode);
        window->loadOrders();
        return *window;
    }

    grid::StringGrid& grid() const { return *window->findChild<grid::StringGrid*>("StringGrid1"); }
    // The cells of the grid's rows: code, quantity, blanks, finished and column 0, joined by "|".
    QStringList shownRows() const {
        QStringList rows;
        for (int row = 1; row < grid().rowCount(); ++row)
            rows << QStringList{grid().cell(Code, row), grid().cell(Quantity, row), grid().cell(Blanks, row),
                                grid().cell(Finished, row), grid().cell(Mark, row)}
                        .join('|');
        return rows;
    }
    int rowOfCode(const QString& code) const {
        for (int row = 1; row < grid().rowCount(); ++row)
            if (grid().cell(Code, row) == code)
                return row;
        return -1;
    }
    QVariant stored(const QString& column, const QString& order, const QString& code) {
        return office.value("select " + column + " from orderdtltable where id = :id and cpid = :cp",
                            {{"id", order}, {"cp", code}});
    }
    int tracked(const QString& order) { return count("m_gongxu where ddid = :id", {{"id", order}}); }
    void tick(const char* listName, const QString& order) {
        grid::StringGrid* grid = list(listName);
        const int row = rowOf(listName, order);
        ASSERT_GE(row, 1) << order.toStdString();
        emit grid->mouseDown(0, row, Qt::LeftButton, {});
    }
};

// The counts the window works out as it opens, from the lines and stock in the database: equal
// products merged over orders and colours, the overrun on what the blanks lack, a finished-stock
// item against its qualified stock, stored counts kept; in product mode the finished goods
// summed over the stores.
TEST_F(SimpleTransferTest, CountsFromStoredLinesAndStock) {
    openAs("li");
    const struct {
        const char* name;
        QList<QStringList> orders; // order, code, colour, quantity
        QList<QStringList> stock;  // part, colour, qualified, blanks
        bool partsMode;
        int overrun;
        QStringList rows; // code|quantity|blanks|finished|mark
    } cases[] = {
        {"two orders, one product in two colours",
         {{"M1", "P5", "红", "10"}, {"M2", "P5", "蓝", "6"}, {"M2", "P6", "", "2"}},
         {{"P5", "红", "0", "4"}},
         true,
         10,
         {"P5|16|13.2|0|合并", "P6|2|2.2|0|"}},
        {"10 % on 100 with 20 blanks",
         {{"N1", "P100", "", "100"}},
         {{"P100", "", "0", "20"}},
         true,
         10,
         {"P100|100|88|0|"}},
        {"finished stock 30, blanks 20, 0 %",
         {{"F1", "AA100", "古青", "100"}},
         {{"AA100", "古青", "30", "20"}},
         true,
         0,
         {"AA100|100|50|0|"}},
        {"finished stock 150",
         {{"F2", "AA200", "古青", "100"}},
         {{"AA200", "古青", "150", "20"}},
         true,
         0,
         {"AA200|100|0|-50|"}},
        {"finished goods over two stores",
         {{"G1", "AA300", "古青", "100"}},
         {},
         false,
         0,
         {"AA300|100|50|0|"}},
    };
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('AA300', 30, 'K1')");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('AA300', 20, 'K2')");
    for (const auto& c : cases) {
        QString list;
        for (const QStringList& line : c.orders) {
            if (count("ordertable where odid = :id", {{"id", line[0]}}) == 0)
                addOrder(line[0], {});
            office.exec(
                "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw) values(:id, :cp, :c, :n, 'PC')",
                {{"id", line[0]}, {"cp", line[1]}, {"c", line[2]}, {"n", line[3].toDouble()}});
            if (!list.contains(line[0] + ';'))
                list += line[0] + ';';
        }
        for (const QStringList& s : c.stock)
            addStock(s[0], s[1], s[2].toDouble(), s[3].toDouble());
        openWindow(list, c.partsMode, c.overrun);
        EXPECT_EQ(shownRows(), c.rows) << c.name;
        EXPECT_EQ(grid().cell(Finished, 0), c.partsMode ? "成品生产数" : "需生产数") << c.name;
        for (int row = 1; row < grid().rowCount(); ++row)
            EXPECT_EQ(grid().cellModel()->cellLook(Blanks, row).bold, grid().cell(Blanks, row).toDouble() > 0)
                << c.name;
    }
    // Stored counts stay as they are; moving the track bar works out every row anew.
    addOrder("S1", {{"P300", "", "10"}});
    office.exec("update orderdtltable set kuozhan10 = 7 where id = 'S1'");
    openWindow("S1;", true, 10);
    EXPECT_EQ(shownRows(), QStringList{"P300|10|7|0|"});
    window->findChild<QSlider*>("TrackBar1")->setValue(50);
    EXPECT_EQ(shownRows(), QStringList{"P300|10|15|0|"});
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), "抛数：50%");
}

// From the tab: a press in column 0 ticks an order and a second one takes the tick away; with
// nothing ticked the window is not opened; the ticked orders open in it and are transferred.
TEST_F(SimpleTransferTest, TickOpenAndTransferFromTheTab) {
    addOrder("A1", {{"P1", "", "10"}});
    addOrder("A2", {{"P2", "", "5"}});
    addOrder("A3", {{"P3", "", "5"}});
    openAs("li");
    responder.onMessage("请点击订单前的序号来选中订单。", ui::Button::Ok);
    page->transferSeveralOrders();
    EXPECT_TRUE(responder.wasShown("请点击订单前的序号来选中订单。"));
    EXPECT_FALSE(page->simpleForm());

    tick("StringGrid11", "A1");
    EXPECT_EQ(list("StringGrid11")->cell(0, rowOf("StringGrid11", "A1")), "√");
    tick("StringGrid11", "A3");
    tick("StringGrid11", "A3");
    EXPECT_EQ(list("StringGrid11")->cell(0, rowOf("StringGrid11", "A3")),
              QString::number(rowOf("StringGrid11", "A3")));
    tick("StringGrid11", "A2");
    // A press elsewhere ticks nothing.
    emit list("StringGrid11")->mouseDown(1, rowOf("StringGrid11", "A3"), Qt::LeftButton, {});
    EXPECT_NE(list("StringGrid11")->cell(0, rowOf("StringGrid11", "A3")), "√");

    responder.onMessage("是否转单？", ui::Button::Yes);
    QStringList shown;
    bool maximised = false;
    QTimer::singleShot(0, [&] {
        SimpleTransferDialog* simple = page->simpleForm();
        if (!simple)
            return;
        maximised = simple->windowState() & Qt::WindowMaximized;
        for (int row = 1; row < simple->findChild<grid::StringGrid*>("StringGrid1")->rowCount(); ++row)
            shown << simple->findChild<grid::StringGrid*>("StringGrid1")->cell(Code, row);
        simple->findChild<QAbstractButton*>("Button2")->click();
    });
    page->transferSeveralOrders();

    EXPECT_EQ(shown, (QStringList{"P1", "P2"}));
    EXPECT_TRUE(maximised);
    EXPECT_FALSE(page->simpleForm()->isVisible());
    EXPECT_EQ(state("A1"), "已转单");
    EXPECT_EQ(state("A2"), "已转单");
    EXPECT_TRUE(state("A3").isEmpty());
    EXPECT_EQ(tracked("A1"), 1);
    EXPECT_EQ(stored("kuozhan10", "A1", "P1").toDouble(), 11);
    EXPECT_EQ(rowOf("StringGrid11", "A1"), -1);
    EXPECT_GE(rowOf("StringGrid12", "A2"), 1);
    EXPECT_EQ(page->simpleForm()->windowTitle(), "简易转单");
}

// An order whose lines all merged into an earlier order's rows is not in the grid, yet it is
// transferred and taken back with the others; the merged counts go to the first order's line.
TEST_F(SimpleTransferTest, MergedAwayOrderIsTransferredAndTakenBack) {
    addOrder("A1", {{"P1", "红", "10"}});
    addOrder("A2", {{"P1", "蓝", "5"}});
    openAs("li");
    openWindow("A1;A2;", true, 0);
    EXPECT_EQ(shownRows(), QStringList{"P1|15|15|0|合并"});
    responder.onMessage("是否转单？", ui::Button::Yes).onMessage("真的要取消转单？", ui::Button::Yes);
    window->transferOrders();
    EXPECT_EQ(state("A1"), "已转单");
    EXPECT_EQ(state("A2"), "已转单");
    EXPECT_EQ(tracked("A1"), 1);
    EXPECT_EQ(tracked("A2"), 1);
    EXPECT_EQ(stored("kuozhan10", "A1", "P1").toDouble(), 15);
    EXPECT_TRUE(stored("kuozhan10", "A2", "P1").isNull());
    EXPECT_GE(rowOf("StringGrid12", "A2"), 1);

    openWindow("A1;A2;", true, 0);
    EXPECT_EQ(shownRows(), QStringList{"P1|15|15|0|合并"});
    window->cancelTransfers();
    EXPECT_EQ(state("A1"), "未转单");
    EXPECT_EQ(state("A2"), "未转单");
    EXPECT_EQ(tracked("A1") + tracked("A2"), 0);
    EXPECT_GE(rowOf("StringGrid11", "A2"), 1);
    EXPECT_FALSE(responder.wasShown("没有"));
}

// Only waiting orders are transferred and only transferred ones taken back: an order ticked in
// the other list, or moved on another workstation meanwhile, is named and left as it is while
// the rest go on.
TEST_F(SimpleTransferTest, OrdersInAnotherStateAreNamedAndSkipped) {
    addOrder("A1", {{"P1", "", "10"}});
    addOrder("A2", {{"P2", "", "10"}});
    addOrder("A3", {{"P3", "", "10"}});
    addOrder("T1", {{"P4", "", "10"}});
    ASSERT_EQ(TransferStore(office.data.IBTransaction3, office.data.orderBook()).transfer("T1", {}),
              TransferStore::Outcome::Done);
    openAs("li");
    responder.onMessage("是否转单？", ui::Button::Yes)
        .onMessage("真的要取消转单？", ui::Button::Yes)
        .onMessage("不在等待转单的状态", ui::Button::Ok)
        .onMessage("不是已转单的状态", ui::Button::Ok);

    openWindow("T1;");
    window->transferOrders();
    EXPECT_TRUE(responder.wasShown("以下订单不在等待转单的状态，没有转单：T1"));
    EXPECT_EQ(tracked("T1"), 1);

    openWindow("A1;A2;");
    OtherWorkstation other(office.data);
    other.exec("update ordertable set oddqzt = '已转单' where odid = 'A2'");
    window->transferOrders();
    EXPECT_TRUE(responder.wasShown("以下订单不在等待转单的状态，没有转单：A2"));
    EXPECT_EQ(state("A1"), "已转单");
    EXPECT_EQ(tracked("A1"), 1);
    EXPECT_EQ(tracked("A2"), 0);
    EXPECT_TRUE(stored("kuozhan10", "A2", "P2").isNull());

    openWindow("A1;A3;");
    window->cancelTransfers();
    EXPECT_TRUE(responder.wasShown("以下订单不是已转单的状态，没有取消：A3"));
    EXPECT_EQ(state("A1"), "未转单");
    EXPECT_EQ(tracked("A1"), 0);
    EXPECT_TRUE(state("A3").isEmpty());
}

// A write that fails on the second of three orders leaves that order as it was and names it; the
// first and the third are transferred with their counts.
TEST_F(SimpleTransferTest, FailureOnOneOrderLeavesItAndGoesOn) {
    addOrder("B1", {{"P1", "", "10"}});
    addOrder("B2", {{"P2", "", "10"}, {"P5", "", "1"}});
    addOrder("B3", {{"P3", "", "10"}});
    office.exec("create exception e_simple_test 'refused by test'");
    office.exec("create trigger t_simple_test for orderdtltable before update as begin "
                "if (new.id = 'B2' and new.cpid = 'P5') then exception e_simple_test; end");
    office.data.IBTransaction3.commit();
    openAs("li");
    openWindow("B1;B2;B3;", true, 0);
    responder.onMessage("是否转单？", ui::Button::Yes).onMessage("转单失败，写入数据库出错", ui::Button::Ok);
    window->transferOrders();
    EXPECT_TRUE(responder.wasShown("转单失败，写入数据库出错：B2"));
    EXPECT_EQ(state("B1"), "已转单");
    EXPECT_EQ(state("B3"), "已转单");
    EXPECT_TRUE(state("B2").isEmpty());
    EXPECT_EQ(tracked("B2"), 0);
    EXPECT_TRUE(stored("kuozhan10", "B2", "P2").isNull());
    EXPECT_EQ(stored("kuozhan10", "B3", "P3").toDouble(), 10);
    EXPECT_GE(rowOf("StringGrid11", "B2"), 1);
    EXPECT_GE(rowOf("StringGrid12", "B3"), 1);
}

// Counts are numbers before anything is written; a row is written when one of its counts is a
// whole number other than 0, and the right and the question come first.
TEST_F(SimpleTransferTest, CountsCheckedThenWrittenWhenWhole) {
    addOrder("C1", {{"P1", "", "10"}, {"P2", "", "10"}});
    openAs("li");
    openWindow("C1;");
    grid().setCell(Blanks, rowOfCode("P1"), "12.5");
    grid().setCell(Finished, rowOfCode("P1"), "0.5");
    grid().setCell(Blanks, rowOfCode("P2"), "1 2");
    responder.onMessage("是否转单？", ui::Button::Yes).onMessage("生产数不是数字", ui::Button::Ok);
    window->transferOrders();
    EXPECT_TRUE(responder.wasShown("第2行的生产数不是数字，没有转单。"));
    EXPECT_TRUE(state("C1").isEmpty());
    EXPECT_EQ(tracked("C1"), 0);

    grid().setCell(Blanks, rowOfCode("P2"), "12");
    grid().setCell(Finished, rowOfCode("P2"), "0");
    window->transferOrders();
    EXPECT_EQ(state("C1"), "已转单");
    EXPECT_TRUE(stored("kuozhan10", "C1", "P1").isNull());
    EXPECT_TRUE(stored("KUOZHAN9", "C1", "P1").isNull());
    EXPECT_EQ(stored("kuozhan10", "C1", "P2").toDouble(), 12);
    EXPECT_EQ(stored("KUOZHAN9", "C1", "P2").toDouble(), 0);
    EXPECT_FALSE(stored("KUOZHAN9", "C1", "P2").isNull());

    // Without 审核 on 转单 neither command runs.
    addOrder("C2", {{"P1", "", "10"}});
    openAs("wang", {"浏览", "录入", "修改"});
    openWindow("C2;");
    responder.onMessage("您没有转单的权限。转单需“审核”权限。", ui::Button::Ok, ui::Responder::Match::Exact);
    window->transferOrders();
    window->cancelTransfers();
    EXPECT_TRUE(state("C2").isEmpty());
}

// "结束订单" ends the current order of the list last entered after one question, whatever the
// user's rights, and empties its row.
TEST_F(SimpleTransferTest, EndingAnOrder) {
    addOrder("E1", {{"P1", "", "10"}});
    addOrder("E2", {{"P1", "", "10"}});
    openAs("wang", {"浏览"});
    grid::StringGrid* waiting = list("StringGrid11");
    const int row = rowOf("StringGrid11", "E2");
    waiting->setFocus();
    waiting->selectCell(1, row);
    settle();
    responder.onMessage("是否结束订单：E2", ui::Button::Yes, ui::Responder::Match::Exact);
    page->endOrder();
    EXPECT_EQ(state("E2"), "结束");
    EXPECT_TRUE(state("E1").isEmpty());
    EXPECT_EQ(waiting->cell(1, row), "");
    EXPECT_EQ(waiting->cell(0, row), "");
    EXPECT_EQ(waiting->rowCount(), 3);
}

// The three sheets go into pp.htm in GBK and are opened: counts with capitals when asked, the
// parts each product needs for its finished count, and the templates that hold the product.
TEST_F(SimpleTransferTest, SheetsWrittenAndOpened) {
    addOrder("H1", {{"P1", "红", "10"}});
    addOrder("H2", {{"P2", "", "4"}});
    office.exec("insert into pjyyb(id, cpbh, pjbh, shul) values(1, 'P1', 'J1', 2)");
    office.exec("insert into mubanmingxi(id, cpbh, sl) values(7, 'P1', 1)");
    office.exec("insert into mubanmingxi(id, cpbh, sl) values(7, 'P9', 2)");
    openAs("li");
    openWindow("H1;H2;", true, 0);
    grid().setCell(Finished, rowOfCode("P1"), "3");
    const auto written = [this]() -> QString {
        if (recorder.documents().isEmpty())
            return {};
        QFile file(recorder.documents().last().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
    };
    window->printProductSheet();
    QString text = written();
    EXPECT_TRUE(recorder.documents().last().toLocalFile().endsWith("/pp.htm"));
    EXPECT_TRUE(text.contains("charset=gb2312")) << text.toStdString();
    EXPECT_TRUE(text.contains("<title>转单——成品</title>"));
    EXPECT_TRUE(text.contains("<tr><td colspan=5><font color=red>订单号：H2 ; 客户名： ; 订货日期："));
    EXPECT_TRUE(text.contains("<tr><td>P1</td><td>10</td><td>红</td><td></td><td>3</td></tr>"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("</table></body></html>"));

    window->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    window->printPartsSheet();
    text = written();
    EXPECT_TRUE(text.contains("<td>3 (" + orders::AmountInCapitals(3) + ")</td>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<tr><td colspan=5>配件编号：J1 配件用量：2 总计需求：6<br></td></tr>"));

    window->printTemplateChoice();
    text = written();
    EXPECT_TRUE(text.contains(
        "<tr><td colspan=5>模版信息：模板ID：7<br>&nbsp;&nbsp;模板内产品编号：<b>P1</b> 数量：1<br>"
        "&nbsp;&nbsp;模板内产品编号：P9 数量：2<br></td></tr>"))
        << text.toStdString();
    EXPECT_EQ(recorder.documents().size(), 3);

    // Where nothing opens the page, the box says where the sheet was written.
    recorder.setStartsSucceed(false);
    responder
        .onMessage("无法打开文件“" + recorder.documents().last().toLocalFile() +
                       "”：这台电脑上没有可以打开它的程序。",
                   ui::Button::Ok)
        .once();
    window->printProductSheet();
    EXPECT_EQ(recorder.documents().size(), 4);
    EXPECT_TRUE(responder.wasShown("pp.htm”：这台电脑上没有可以打开它的程序。"));
}

} // namespace
