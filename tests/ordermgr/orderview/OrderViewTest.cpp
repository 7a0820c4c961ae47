#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "../ModuleRights.h"
#include "../OtherConnection.h"
#include "../core/OrdersOffice.h"
#include "Gbk.h"
#include "PictureCache.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "ThumbnailCache.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/orderview/OrderReminder.h"
#include "ordermgr/orderview/OrderViewDialog.h"
#include "ordermgr/picview/PictureViewer.h"
#include "ordermgr/reminder/OrderReminderWindow.h"

using namespace ordermgr;
using namespace ordermgr::viewcol;

namespace {

TEST(OrderViewRows, FinishedStockItems) {
    const struct {
        const char* code;
        const char* colour;
        bool finished;
    } cases[] = {
        {"AA10", "古青", true},  {"aa10", "古青", true},  {"AA10", "银色", false},  {"A", "古青", false},
        {"S12", "银抹黑", true}, {"m12", "银抹黑", true}, {"X12", "银抹黑", false}, {"S12", "古青", false},
        {"AA", "古青", true},    {"", "银抹黑", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFinishedStockItem(QString::fromUtf8(c.code), QString::fromUtf8(c.colour)), c.finished)
            << c.code << " " << c.colour;
}

TEST(OrderViewRows, QuantitySearchTakesAComparisonAndANumberOnly) {
    const struct {
        const char* text;
        const char* condition; // empty when refused
        double value;
    } cases[] = {
        {"<5", "ORDERDTLTABLE.cpmc < :qty", 5},
        {"<= 5", "ORDERDTLTABLE.cpmc <= :qty", 5},
        {"=10", "ORDERDTLTABLE.cpmc = :qty", 10},
        {">=2.5", "ORDERDTLTABLE.cpmc >= :qty", 2.5},
        {">0", "ORDERDTLTABLE.cpmc > :qty", 0},
        {"<>3", "ORDERDTLTABLE.cpmc <> :qty", 3},
        {"=1 or 1=1", "", 0},
        {">5; delete from ordertable", "", 0},
        {"=>5", "", 0},
        {"<", "", 0},
    };
    for (const auto& c : cases) {
        const OrderViewQuery query = quantityCondition(QString::fromUtf8(c.text));
        EXPECT_EQ(query.condition, QString::fromUtf8(c.condition)) << c.text;
        EXPECT_EQ(query.error.isEmpty(), *c.condition != 0) << c.text;
        if (*c.condition)
            EXPECT_EQ(query.params.value("qty").toDouble(), c.value) << c.text;
    }
}

TEST(OrderViewRows, DatabaseOnTheInternetGetsTheLighterView) {
    const struct {
        const char* database;
        bool remote;
    } cases[] = {
        {"db.example.com:/data/main.fdb", true},
        {"office.example.net/3050:main", true},
        {"erp.example.com.cn:d:\\data\\main.fdb", true},
        {"SHOP.EXAMPLE.CN:/main.fdb", true},
        {"192.168.1.5:/data/main.fdb", false},
        {"/home/office/main.fdb", false},
        {"server:/data/company.fdb", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReachedOverInternet(QString::fromLatin1(c.database)), c.remote) << c.database;
}

// The view in parts mode over a test office: two customers of one name, part AA1 with a record
// in 古青 and a colourless one, parts B2 and P2 colourless.
class OrderView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        o.exec("insert into customertable(cstid, cstnane) values('C1', '甲')");
        o.exec("insert into customertable(cstid, cstnane) values('C2', '甲')");
        for (const char* part : {"AA1", "B2", "P1", "P2"})
            o.exec("insert into ljxinxib(ljbh, suxt) values(:p, 'M-1')", {{"p", QString::fromLatin1(part)}});
        addStock("AA1", "古青", 100, 50);
        addStock("AA1", "", 100, 50);
        addStock("B2", "", 20, 30);
        addStock("P1", "", 20, 30);
        addStock("P2", "", 20, 30);
        form = std::make_unique<OrderViewDialog>(o.data, true);
        form->findChild<QCheckBox*>("CheckBox3")->setChecked(false);
        form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
    }

    void addStock(const QString& part, const QString& colour, double shul, double mpshul) {
        o.exec(
            "insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, beiyong6) values(:p, :c, :s, :m, 0, 0)",
            {{"p", part}, {"c", colour}, {"s", shul}, {"m", mpshul}});
    }
    // Withheld blanks and qualified parts of a part's record of one colour.
    QPair<double, double> withheld(const QString& part, const QString& colour = {}) {
        return {
            o.value("select beiyong5 from ljckb where pjbh = :p and blgdd = :c", {{"p", part}, {"c", colour}})
                .toDouble(),
            o.value("select beiyong6 from ljckb where pjbh = :p and blgdd = :c", {{"p", part}, {"c", colour}})
                .toDouble()};
    }
    int count(const QString& sql, const QVariantMap& params = {}) { return o.value(sql, params).toInt(); }
    grid::StringGrid& grid() { return *form->findChild<grid::StringGrid*>("StringGrid1"); }
    // Typing into a cell as the grid's editor reports it.
    void type(int column, int row, const QString& text) {
        grid().setCell(column, row, text);
        form->CellEdited(column, row);
    }
    void loadOrder(const QString& order) {
        form->LoadOrderLines(" where ORDERTABLE.ODID = :order", {{"order", order}});
    }

    OrdersOffice o;
    ui::Responder responder;
    std::unique_ptr<OrderViewDialog> form;
};

// A block of new lines needs customer, order and dates on its first row only: one header with
// the customer number of the name chosen, each line withheld from the record of its colour, a
// line of quantity 0 not written and counted in the message; saving twice withholds nothing more.
TEST_F(OrderView, NewBlockInheritsAndWithholdsOnTheRowColour) {
    form->findChild<QComboBox*>("ComboBox3")->addItem("甲", "C1");
    form->findChild<QComboBox*>("ComboBox3")->addItem("甲", "C2");
    form->ChooseCustomer(1, 1);
    EXPECT_EQ(grid().cell(Order, 1), "甲" + QDate::currentDate().toString("yyMMdd"))
        << "the proposed order number";
    type(Order, 1, "O1");
    type(Code, 1, "AA1");
    type(Colour, 1, "古青");
    type(Quantity, 1, "10");
    EXPECT_EQ(grid().cell(FinishedFree, 1), "90");
    EXPECT_EQ(grid().cell(Mould, 1), "M-1");
    type(Code, 2, "AA1");
    type(Colour, 2, "银色");
    grid().setCell(Colour, 2, "");
    type(Code, 2, "B2");
    type(Quantity, 2, "10");
    EXPECT_EQ(grid().cell(BlankFree, 2), "20");
    type(Code, 3, "P1");
    type(Quantity, 3, "0");
    responder.onMessage("总计数据 3 行，本次保存 2 行", ui::Button::Ok);
    ASSERT_TRUE(form->saveLines());
    EXPECT_TRUE(responder.wasShown("总计数据 3 行，本次保存 2 行"));
    EXPECT_EQ(count("select count(*) from ordertable where odid = 'O1'"), 1);
    EXPECT_EQ(o.value("select cstid from ordertable where odid = 'O1'").toString().trimmed(), "C2");
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O1'"), 2);
    EXPECT_EQ(grid().cell(Number, 1), "√");
    EXPECT_EQ(grid().cell(Number, 3), "3") << "a line of quantity 0 gets no mark";
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 10.0));
    EXPECT_EQ(withheld("AA1", ""), qMakePair(0.0, 0.0)) << "the other colour's record stays";
    EXPECT_EQ(withheld("B2"), qMakePair(10.0, 0.0));
    EXPECT_EQ(withheld("P1"), qMakePair(0.0, 0.0));
    EXPECT_TRUE(form->saved());

    type(Quantity, 1, "15");
    responder.onMessage("总计数据", ui::Button::Ok);
    form->saveLines();
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 15.0)) << "10 -> 15 withholds 5 more";
    type(Remark, 1, "急");
    form->saveLines();
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 15.0)) << "a second save withholds nothing";
    EXPECT_EQ(o.value("select cpms from orderdtltable where id = 'O1' and cpid = 'AA1'").toString(), "急");
}

// A line the order editor priced, loaded here: its stock shown, a changed quantity keeps the
// price and its amount follows, a changed code moves the reservation, 删除 gives it back and
// logs it.
TEST_F(OrderView, LoadedLineKeepsItsPriceAndMovesItsReservation) {
    o.exec("insert into ordertable(odid, cstid, cstnane, odzdrq) values('O2', 'C1', '甲', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values('O2', 'P1', 10, 3.5, 35)");
    o.exec("update ljckb set beiyong5 = 10 where pjbh = 'P1'");
    loadOrder("O2");
    EXPECT_EQ(grid().cell(Code, 1), "P1");
    EXPECT_EQ(grid().cell(BlankStock, 1), "30");
    EXPECT_EQ(grid().cell(BlankFree, 1), "20");
    EXPECT_EQ(grid().cell(Mould, 1), "M-1");
    type(Quantity, 1, "15");
    EXPECT_EQ(grid().cell(BlankFree, 1), "15");
    form->saveLines();
    EXPECT_EQ(withheld("P1"), qMakePair(15.0, 0.0));
    EXPECT_EQ(o.value("select cpdj from orderdtltable where id = 'O2'").toDouble(), 3.5);
    EXPECT_EQ(o.value("select cpxj from orderdtltable where id = 'O2'").toDouble(), 52.5)
        << "the amount follows the quantity at the kept price";
    responder.onMessage("总计数据 1 行，本次保存 0 行", ui::Button::Ok);
    form->saveLines();
    EXPECT_EQ(withheld("P1"), qMakePair(15.0, 0.0)) << "a save with nothing changed withholds nothing";

    type(Code, 1, "P2");
    form->saveLines();
    EXPECT_EQ(withheld("P1"), qMakePair(0.0, 0.0));
    EXPECT_EQ(withheld("P2"), qMakePair(15.0, 0.0));
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O2' and cpid = 'P2'"), 1);

    grid().selectCell(Quantity, 1);
    responder.onMessage("是否删除当前行数据？", ui::Button::Yes);
    form->DeleteClick();
    EXPECT_EQ(withheld("P2"), qMakePair(0.0, 0.0));
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O2'"), 0);
    QFile log(o.data.exeFolder() + "/tmplog.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = gbk::decode(log.readAll());
    EXPECT_TRUE(text.contains("O2  ,  P2  ,  15")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::currentDate().toString("yyyy-MM-dd")));
}

// A stored line shows what is stored, an empty unit and the order's dates too; only new rows get
// 个 and today's dates, also after 增加, and a save with nothing typed writes nothing.
TEST_F(OrderView, LoadedLineKeepsAnEmptyUnitAndTheOrdersDates) {
    o.exec("insert into ordertable(odid, cstid, cstnane, odzdrq, odjhrq) "
           "values('O7', 'C1', '甲', '2026-01-05', '2026-02-10')");
    o.exec("insert into orderdtltable(id, cpid, cpmc, cpdw) values('O7', 'P1', 10, '')");
    loadOrder("O7");
    ASSERT_EQ(grid().cell(Code, 1), "P1");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "loaded" : "after 增加");
        EXPECT_EQ(grid().cell(Unit, 1), "");
        EXPECT_EQ(grid().cell(OrderDate, 1), "2026-01-05");
        EXPECT_EQ(grid().cell(DeliveryDate, 1), "2026-02-10");
        EXPECT_EQ(grid().cell(Number, 1), "1");
        EXPECT_EQ(grid().cell(Unit, 2), "个");
        EXPECT_EQ(grid().cell(OrderDate, 2), today);
        EXPECT_EQ(grid().cell(Number, 2), "2");
        form->AddRowsClick();
    }
    responder.onMessage("总计数据 1 行，本次保存 0 行", ui::Button::Ok).once();
    form->saveLines();
    EXPECT_TRUE(responder.wasShown("总计数据 1 行，本次保存 0 行"));
    EXPECT_EQ(o.value("select coalesce(cpdw, '') from orderdtltable where id = 'O7'").toString().trimmed(),
              "");
}

// A stored line whose code was erased is deleted at saving, after the question; answered No it stays.
TEST_F(OrderView, ErasedCodeIsDeletedAfterItsQuestion) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O3', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O3', 'B2', 4)");
    o.exec("update ljckb set beiyong5 = 4 where pjbh = 'B2'");
    loadOrder("O3");
    type(Code, 1, "");
    responder.onMessage("是否删除当前行数据？", ui::Button::No).once();
    responder.onMessage("总计数据", ui::Button::Ok);
    form->saveLines();
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O3'"), 1);
    type(Code, 1, "");
    responder.onMessage("是否删除当前行数据？", ui::Button::Yes);
    form->saveLines();
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O3'"), 0);
    EXPECT_EQ(withheld("B2"), qMakePair(0.0, 0.0));
}

// A line whose order another workstation holds is not deleted: the stock it held stays held,
// nothing is logged as deleted, and the user is told which record was held.
TEST_F(OrderView, RefusedDeleteKeepsTheLineAndItsStock) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O6', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O6', 'B2', 4)");
    o.exec("update ljckb set beiyong5 = 4 where pjbh = 'B2'");
    loadOrder("O6");
    db::RetryPolicy once;
    once.attempts = 1;
    o.data.orderBook().setRetryPolicy(once);
    db::Transaction other(o.data.IBDatabase3ord);
    other.start();
    db::Statement hold(other, "update ordertable set odxgcs = odxgcs where odid = 'O6'");
    hold.execute();

    grid().selectCell(Quantity, 1);
    responder.onMessage("是否删除当前行数据？", ui::Button::Yes)
        .onMessage("另一个工作站正在修改订单 O6，本次操作未完成，没有写入任何数据", ui::Button::Ok);
    form->DeleteClick();
    EXPECT_TRUE(responder.wasShown("另一个工作站正在修改订单 O6"));
    other.rollback();
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O6'"), 1);
    EXPECT_EQ(withheld("B2"), qMakePair(4.0, 0.0));
    EXPECT_FALSE(QFile::exists(o.data.exeFolder() + "/tmplog.txt"));
    EXPECT_EQ(grid().cell(Code, 1), "B2") << "the line stays on the grid";
}

TEST_F(OrderView, SameCodeTwiceInOneOrderAndABadQuantity) {
    type(Order, 1, "O4");
    type(Code, 1, "B2");
    type(Quantity, 1, "1");
    type(Code, 2, "B2");
    type(Quantity, 2, "2");
    EXPECT_FALSE(responder.wasShown("相同的编号已经存在")) << "no box while cells are typed";
    // What the grid runs once the cell's editor is gone.
    responder.onMessage("同一个订单内，相同的编号已经存在。", ui::Button::Ok);
    EXPECT_TRUE(form->RefuseRepeatedCode(2));
    EXPECT_EQ(responder.shown().last().request.icon, ui::Icon::Warning) << "a refusal, not news";
    EXPECT_EQ(grid().cell(Code, 2), "");
    EXPECT_FALSE(form->RefuseRepeatedCode(1)) << "the first line of the code stays";
    type(Code, 2, "P1");
    responder.onMessage("当前行的数字不是有效的数字", ui::Button::Ok);
    // Texts the number reader takes for a number no line can hold are no numbers either.
    for (const char* quantity : {"1 2", "nan", "inf", "-inf"}) {
        SCOPED_TRACE(quantity);
        type(Quantity, 2, quantity);
        EXPECT_FALSE(form->saveLines());
        EXPECT_EQ(grid().currentRow(), 2);
        EXPECT_EQ(count("select count(*) from orderdtltable"), 0) << "nothing written before the check";
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// 清空 answered No changes nothing; 清除成品预扣 clears the row colour's record only.
TEST_F(OrderView, ClearingAndWithdrawingReservations) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O5', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpid2, cpmc) values('O5', 'AA1', '古青', 8)");
    o.exec("update ljckb set beiyong6 = 8 where pjbh = 'AA1'");
    loadOrder("O5");
    responder.onMessage("是否清空数据", ui::Button::No).once();
    form->ClearClick();
    EXPECT_EQ(grid().cell(Code, 1), "AA1");
    EXPECT_EQ(grid().cell(FinishedFree, 1), "92");
    grid().selectCell(Quantity, 1);
    responder.onMessage("是否清空成品的预扣值", ui::Button::Yes);
    form->ClearFinishedClick();
    EXPECT_EQ(grid().cell(FinishedFree, 1), grid().cell(FinishedStock, 1));
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 0.0));
    EXPECT_EQ(withheld("AA1", ""), qMakePair(0.0, 8.0));
    responder.onMessage("是否清空数据", ui::Button::Yes);
    form->ClearClick();
    EXPECT_EQ(grid().cell(Code, 1), "");
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O5'"), 1) << "清空 deletes nothing";
}

// 清除成品预扣 clears what the row shows: withheld more on another workstation since, nothing is
// cleared, the record is named with what it withholds now and the row shows it; cleared again
// from there, it goes.
TEST_F(OrderView, ClearingReservationsWithheldElsewhereSinceClearsNothing) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O7', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpid2, cpmc) values('O7', 'AA1', '古青', 8)");
    o.exec("update ljckb set beiyong6 = 8 where pjbh = 'AA1' and blgdd = '古青'");
    loadOrder("O7");
    EXPECT_EQ(grid().cell(FinishedFree, 1), "92");
    OtherConnection other(o.office.mainParams());
    other.exec("update ljckb set beiyong6 = 12 where pjbh = 'AA1' and blgdd = '古青'");

    grid().selectCell(Quantity, 1);
    responder.onMessage("是否清空成品的预扣值", ui::Button::Yes);
    responder
        .onMessage("库存记录 AA1（古青）（现预扣成品 12） 已被其他工作站修改。本次没有清除任何预扣值。",
                   ui::Button::Ok)
        .once();
    form->ClearFinishedClick();
    EXPECT_TRUE(responder.wasShown("现预扣成品 12"));
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 12.0));
    EXPECT_EQ(grid().cell(FinishedFree, 1), "88") << "the row reads the record again";

    form->ClearFinishedClick();
    EXPECT_EQ(withheld("AA1", "古青"), qMakePair(0.0, 0.0));
    EXPECT_EQ(grid().cell(FinishedFree, 1), "100");
}

// With 库存模具延迟 the load leaves the stock cells empty; selecting the row fills them.
TEST_F(OrderView, DelayedStockFillsOnSelection) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O6', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O6', 'B2', 3)");
    form->findChild<QCheckBox*>("CheckBox3")->setChecked(true);
    loadOrder("O6");
    EXPECT_EQ(grid().cell(BlankStock, 1), "");
    form->SelectRow(1);
    EXPECT_EQ(grid().cell(BlankStock, 1), "30");
    EXPECT_EQ(grid().cell(Mould, 1), "M-1");
}

// The printout's group rows show the inherited values of a block.
TEST_F(OrderView, PrintoutGroupsByInheritedOrder) {
    type(Customer, 1, "甲");
    type(Order, 1, "O7");
    type(Code, 1, "B2");
    type(Quantity, 1, "2");
    type(Code, 2, "P1");
    type(Quantity, 2, "3");
    const QString html = form->printText();
    EXPECT_EQ(html.count("订单号："), 1);
    EXPECT_TRUE(html.contains("订单号：O7 ; 客户名：甲"));
    EXPECT_TRUE(html.contains("<tr><td>P1</td><td>3</td>"));
}

// A picture of the workstation's cache, 240 wide and all red.
void cachePicture(const QString& code, int height) {
    QDir().mkpath(picturecache::folder());
    QImage picture(240, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(picturecache::folder() + code + ".jpg", "JPEG", 95));
}

// How far red reaches to the right from the cell's top left corner, along the line 3 pixels down.
int redWidth(const QImage& shot, const QRect& cell) {
    int width = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor colour = shot.pixelColor(x, cell.top() + 3);
        if (colour.red() < 200 || colour.green() > 80)
            break;
        ++width;
    }
    return width;
}

// A cell's place on the grid's viewport (where grabs and clicks go).
QRect onViewport(grid::StringGrid& grid, int column, int row) {
    return grid.cellRect(column, row).translated(-grid.viewport()->mapTo(&grid, QPoint()));
}

int rowOf(grid::StringGrid& grid, const QString& code) {
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cell(Code, row) == code)
            return row;
    return -1;
}

// The picture column in rows 30 high: a picture 40 high drawn at a half, 100 at a quarter, 200 at
// an eighth, each file decoded once however often the rows are painted (B2 is on two lines); a
// double click opens the viewer on the whole picture; "暂不显示图片" draws none.
TEST_F(OrderView, PictureColumnDrawsEachFileOnceAtItsScale) {
    cachePicture("B2", 40);
    cachePicture("P1", 100);
    cachePicture("P2", 200);
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O8', 'C1', current_date)");
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O9', 'C1', current_date)");
    for (const auto& [order, code] : {std::pair{"O8", "B2"}, {"O8", "P1"}, {"O8", "P2"}, {"O9", "B2"}})
        o.exec("insert into orderdtltable(id, cpid, cpmc) values(:o, :c, 1)",
               {{"o", QString::fromLatin1(order)}, {"c", QString::fromLatin1(code)}});
    ASSERT_FALSE(form->findChild<QCheckBox*>("CheckBox1")->isChecked());
    grid().setDefaultRowHeight(30);
    grid().setColumnWidth(Picture, 150);
    form->resize(1200, 500);
    form->show();
    form->LoadOrderLines(" where ORDERTABLE.ODID in ('O8', 'O9')", {});
    QCoreApplication::processEvents();
    const QImage shot = grid().viewport()->grab().toImage();
    grid().viewport()->grab();
    const std::shared_ptr<grid::ThumbnailCache> pictures = grid().columnPictures(Picture);
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->resolverCalls(), 3);
    EXPECT_EQ(pictures->decodes(), 3) << "one decode per file, the second painting from the cache";
    const struct {
        const char* code;
        int width; // 240 at a half, a quarter, an eighth
    } drawn[] = {{"B2", 120}, {"P1", 60}, {"P2", 30}};
    for (const auto& d : drawn) {
        const int row = rowOf(grid(), QString::fromLatin1(d.code));
        ASSERT_GT(row, 0) << d.code;
        EXPECT_NEAR(redWidth(shot, onViewport(grid(), Picture, row)), d.width, 1) << d.code;
    }

    QImage opened;
    QTimer::singleShot(0, [&opened] {
        if (auto* viewer = qobject_cast<PictureViewer*>(QApplication::activeModalWidget())) {
            opened = viewer->picture();
            viewer->close();
        }
    });
    const int p1 = rowOf(grid(), "P1");
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, onViewport(grid(), Picture, p1).center());
    EXPECT_EQ(opened.size(), QSize(240, 100)) << "the viewer shows the whole picture";

    form->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    grid().viewport()->update();
    const QImage blank = grid().viewport()->grab().toImage();
    EXPECT_EQ(redWidth(blank, onViewport(grid(), Picture, p1)), 0);
    EXPECT_EQ(pictures->resolverCalls(), 3);
}

// The lighter view (a database reached over the internet ticks its three boxes): a load shows no
// stock, a typed code no hints and the picture column no pictures, none asked for.
TEST_F(OrderView, LighterViewAsksForNoStockHintsOrPictures) {
    cachePicture("B2", 40);
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('OA', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('OA', 'B2', 2)");
    const std::shared_ptr<grid::ThumbnailCache> pictures = grid().columnPictures(Picture);
    for (QCheckBox* box : {form->findChild<QCheckBox*>("CheckBox1"), form->findChild<QCheckBox*>("CheckBox2"),
                           form->findChild<QCheckBox*>("CheckBox3")})
        box->setChecked(true);
    form->resize(1200, 500);
    form->show();
    loadOrder("OA");
    QCoreApplication::processEvents();
    const QImage shot = grid().viewport()->grab().toImage();
    EXPECT_EQ(redWidth(shot, onViewport(grid(), Picture, 1)), 0);
    EXPECT_EQ(pictures->resolverCalls(), 0);
    EXPECT_EQ(grid().cell(BlankStock, 1), "");
    EXPECT_EQ(grid().cell(Mould, 1), "");
    type(Code, 2, "P");
    EXPECT_TRUE(form->findChild<QListWidget*>("ListBox1")->isHidden());
    EXPECT_EQ(grid().cell(BlankStock, 2), "") << "the stock waits for the row's selection";
}

// Each colour withholds on its own record of the part: AA1 in 古青 from the qualified parts, AA1
// without colour from the blanks; a colour the part has no record of withholds nothing, makes no
// record and is named in the save's message.
TEST_F(OrderView, EachColourWithholdsOnItsOwnRecord) {
    const struct {
        const char* order;
        const char* colour;
        QPair<double, double> green, plain; // beiyong5, beiyong6 of the 古青 and the colourless record
    } cases[] = {
        {"OC1", "古青", {0, 10}, {0, 0}},
        {"OC2", "", {0, 10}, {10, 0}},
        {"OC3", "银色", {0, 10}, {10, 0}},
    };
    responder.onMessage("总计数据", ui::Button::Ok); // the rows saved before count as not saved again
    int row = 1;
    for (const auto& c : cases) {
        type(Order, row, QString::fromLatin1(c.order));
        type(Code, row, "AA1");
        type(Colour, row, QString::fromUtf8(c.colour));
        type(Quantity, row, "10");
        ASSERT_TRUE(form->saveLines());
        EXPECT_EQ(grid().cell(Number, row), "√") << c.order;
        EXPECT_EQ(withheld("AA1", "古青"), c.green) << c.order;
        EXPECT_EQ(withheld("AA1", ""), c.plain) << c.order;
        ++row;
    }
    EXPECT_EQ(count("select count(*) from ljckb where pjbh = 'AA1'"), 2);
    EXPECT_TRUE(responder.wasShown("没有预扣：配件 AA1（银色）没有该颜色的库存记录（需预扣毛胚 10）"))
        << "the colour without a record is named, not passed over";
    EXPECT_FALSE(responder.wasShown("配件 AA1（古青）"));
}

// Two workstations on one line: the other saves 150 over the 130 this view shows (and withholds
// 20 more). This view's 140 is refused with nothing written, the other's line and reservation stay;
// read again, the typing stays over the stored line and a save goes through: the reservation is
// what the line withholds.
TEST_F(OrderView, StaleLineIsRefusedAndTheOtherSaveStays) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O7', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O7', 'P1', 130)");
    o.exec("update ljckb set beiyong5 = 130 where pjbh = 'P1'");
    loadOrder("O7");
    db::Attachment otherStation;
    otherStation.open(o.data.IBDatabase3ord.params());
    {
        db::Transaction theirs(otherStation);
        db::Statement line(theirs, "update orderdtltable set cpmc = 150 where id = 'O7' and cpid = 'P1'");
        line.execute();
        db::Statement stock(theirs, "update ljckb set beiyong5 = beiyong5 + 20 where pjbh = 'P1'");
        stock.execute();
        theirs.commit();
    }
    type(Quantity, 1, "140");
    responder.onMessage("第1行：订单 O7 的 P1 已被其他工作站修改。该行没有写入任何数据。", ui::Button::No)
        .once();
    EXPECT_FALSE(form->saveLines()) << "the refused row keeps the window from closing over it";
    EXPECT_TRUE(responder.wasShown("总计数据 1 行，本次保存 0 行"));
    EXPECT_TRUE(responder.wasShown("是否重新读取？"));
    EXPECT_NE(grid().cell(Number, 1), "√");
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'O7'").toDouble(), 150);
    EXPECT_EQ(withheld("P1"), qMakePair(150.0, 0.0));

    responder.onMessage("是否重新读取？", ui::Button::Yes).once();
    form->saveLines();
    EXPECT_EQ(grid().cell(Quantity, 1), "140") << "read again, the typing stays on its line";
    EXPECT_EQ(grid().cell(Number, 1), "*");
    ASSERT_TRUE(form->saveLines());
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'O7'").toDouble(), 140);
    EXPECT_EQ(withheld("P1"), qMakePair(140.0, 0.0));
}

// A line deleted on another workstation (its reservation given back there): an edit of it here
// writes no line and withholds nothing, and says so; so does 删除, and a new line of its order
// once the order is gone does not make the order again.
TEST_F(OrderView, LineOrOrderDeletedElsewhereWritesNothing) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O8', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O8', 'B2', 10)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O8', 'P2', 4)");
    o.exec("update ljckb set beiyong5 = 10 where pjbh = 'B2'");
    o.exec("update ljckb set beiyong5 = 4 where pjbh = 'P2'");
    loadOrder("O8");
    db::Attachment otherStation;
    otherStation.open(o.data.IBDatabase3ord.params());
    const auto otherWrites = [&](const QStringList& statements) {
        db::Transaction theirs(otherStation);
        for (const QString& sql : statements) {
            db::Statement statement(theirs, sql);
            statement.execute();
        }
        theirs.commit();
    };
    otherWrites({"delete from orderdtltable where id = 'O8' and cpid = 'B2'",
                 "update ljckb set beiyong5 = 0 where pjbh = 'B2'"});
    type(Quantity, 1, "12");
    responder.onMessage("第1行：订单 O8 的 B2 已被其他工作站删除。该行没有写入任何数据。", ui::Button::Ok)
        .once();
    form->saveLines();
    EXPECT_TRUE(responder.wasShown("本次保存 0 行"));
    EXPECT_FALSE(responder.wasShown("是否重新读取")) << "a deleted line offers nothing to read";
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O8' and cpid = 'B2'"), 0);
    EXPECT_EQ(withheld("B2"), qMakePair(0.0, 0.0));
    responder.onMessage("总计数据 2 行，本次保存 0 行", ui::Button::Ok).once();
    form->saveLines();
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O8' and cpid = 'B2'"), 0)
        << "saving again does not make the deleted line again";

    otherWrites({"delete from orderdtltable where id = 'O8' and cpid = 'P2'",
                 "update ljckb set beiyong5 = 0 where pjbh = 'P2'"});
    grid().selectCell(Quantity, 2);
    responder.onMessage("是否删除当前行数据？", ui::Button::Yes)
        .onMessage("订单 O8 的 P2 已被其他工作站删除。本次删除没有写入任何数据。", ui::Button::Ok);
    form->DeleteClick();
    EXPECT_TRUE(responder.wasShown("本次删除没有写入任何数据"));
    EXPECT_EQ(withheld("P2"), qMakePair(0.0, 0.0)) << "nothing given back twice";
    EXPECT_FALSE(QFile::exists(o.data.exeFolder() + "/tmplog.txt"));

    otherWrites({"delete from ordertable where odid = 'O8'"});
    type(Code, 3, "P1");
    type(Quantity, 3, "5");
    responder.onMessage("第3行：订单 O8 已被其他工作站删除。", ui::Button::Ok);
    form->saveLines();
    EXPECT_EQ(count("select count(*) from ordertable where odid = 'O8'"), 0);
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O8'"), 0);
    EXPECT_EQ(withheld("P1"), qMakePair(0.0, 0.0));
}

// The line and its reservation are one unit of work: while another workstation holds the stock
// record, the line is not saved either, and the message says nothing was written.
TEST_F(OrderView, HeldStockRecordLeavesTheLineUnsaved) {
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('O9', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('O9', 'P1', 10)");
    o.exec("update ljckb set beiyong5 = 10 where pjbh = 'P1'");
    loadOrder("O9");
    db::RetryPolicy once;
    once.attempts = 1;
    o.data.orderBook().setRetryPolicy(once);
    db::Attachment otherStation;
    otherStation.open(o.data.IBDatabase3ord.params());
    db::Transaction theirs(otherStation);
    theirs.start();
    db::Statement hold(theirs, "update ljckb set shul = shul where pjbh = 'P1'");
    hold.execute();

    type(Quantity, 1, "15");
    type(Order, 2, "O10");
    type(Code, 2, "B2");
    type(Quantity, 2, "3");
    responder.onMessage("第1行：另一个工作站正在修改库存记录 P1，本次操作未完成，没有写入任何数据",
                        ui::Button::Ok);
    EXPECT_FALSE(form->saveLines());
    theirs.rollback();
    EXPECT_TRUE(responder.wasShown("总计数据 2 行，本次保存 1 行"));
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'O9'").toDouble(), 10);
    EXPECT_EQ(withheld("P1"), qMakePair(10.0, 0.0));
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'O10'"), 1) << "the other row is saved";

    responder.onMessage("总计数据 2 行，本次保存 1 行", ui::Button::Ok);
    ASSERT_TRUE(form->saveLines()) << "the refused row is saved once the record is free";
    EXPECT_DOUBLE_EQ(o.value("select cpmc from orderdtltable where id = 'O9'").toDouble(), 15);
    EXPECT_EQ(withheld("P1"), qMakePair(15.0, 0.0));
}

// A user without 客户管理 管理 lists the orders he is the salesman of (odywy); one with it, all.
TEST_F(OrderView, OrdersListedBySalesmanWithoutTheCustomerRight) {
    o.exec("insert into ordertable(odid, cstid, odywy) values('S1', 'C1', 'sales1')");
    o.exec("insert into ordertable(odid, cstid, odywy) values('S2', 'C1', 'sales2')");
    o.exec("insert into ordertable(odid, cstid, odywy) values('S3', 'C2', 'sales1')");
    ASSERT_TRUE(UserTable(o.data.IBTransaction3)
                    .addUser("sales1", "pw", moduleRightsText(QStringLiteral("订单录入"), {"管理"})));
    ASSERT_TRUE(UserTable(o.data.IBTransaction3)
                    .addUser("boss", "pw", moduleRightsText(QStringLiteral("客户管理"), {"管理"})));
    const auto listed = [this] {
        QStringList orders;
        for (int i = 3; i < form->findChild<QComboBox*>("ComboBox2")->count(); ++i)
            orders << form->findChild<QComboBox*>("ComboBox2")->itemText(i);
        orders.sort();
        return orders;
    };
    const struct {
        const char* user;
        int customer; // index in ComboBox1: 0 全部客户
        QStringList orders;
    } cases[] = {
        {"sales1", 0, {"S1", "S3"}},
        {"sales1", 1, {"S1"}},
        {"boss", 0, {"S1", "S2", "S3"}},
        {"boss", 1, {"S1", "S2"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(o.data.CheckLogin(QString::fromLatin1(c.user), "pw"));
        form->findChild<QComboBox*>("ComboBox1")->clear();
        form->findChild<QComboBox*>("ComboBox1")->addItems({"全部客户", "C1", "C2"});
        form->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(c.customer);
        form->customerChosen();
        EXPECT_EQ(listed(), c.orders) << c.user << " " << c.customer;
    }
}

// A missing 颜色.txt and a column setting that is not a number are reported; the window still
// opens with an empty colour list, the design values and the customers listed.
TEST_F(OrderView, BadWorkstationFilesAreReportedAndTheWindowOpens) {
    QFile settings(o.data.exeFolder() + "/订单显示设置.txt");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(gbk::encode("列高=abc\r\n数量=是,1,x,件数,\r\n备注=否,1,40,,\r\n"));
    settings.close();
    const int height = grid().defaultRowHeight();
    const int width = grid().columnWidth(Quantity);
    responder.onMessage("颜色.txt", ui::Button::Ok).onMessage("订单显示设置.txt", ui::Button::Ok);
    EXPECT_FALSE(form->prepare(QString(), QString()));
    EXPECT_TRUE(responder.wasShown("颜色.txt"));
    EXPECT_TRUE(responder.wasShown("列高"));
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox4")->count(), 0);
    EXPECT_EQ(grid().defaultRowHeight(), height);
    EXPECT_EQ(grid().columnWidth(Quantity), width);
    EXPECT_EQ(grid().cell(Quantity, 0), "件数");
    EXPECT_EQ(grid().columnWidth(Remark), 0) << "a column not shown";
    EXPECT_GE(form->findChild<QComboBox*>("ComboBox1")->count(), 1);
    EXPECT_EQ(form->findChild<QComboBox*>("ComboBox1")->itemText(0), "全部客户");
}

// Closing with changes unsaved asks first, by the window's close and by Esc alike: Cancel keeps
// the window, No closes it without writing.
TEST_F(OrderView, ClosingAsksWhileChangesAreUnsaved) {
    form->show();
    type(Order, 1, "OE");
    type(Code, 1, "B2");
    type(Quantity, 1, "1");
    responder.onMessage("当前订单没有保存，是否保存", ui::Button::Cancel).once();
    form->close();
    EXPECT_TRUE(form->isVisible());
    responder.onMessage("当前订单没有保存，是否保存", ui::Button::Cancel).once();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "Esc asks too";
    responder.onMessage("当前订单没有保存，是否保存", ui::Button::No).once();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("select count(*) from orderdtltable"), 0);
}

// In product mode the finished stock is the product's quantity summed over the stores, on a load
// and for a typed code alike.
TEST_F(OrderView, ProductModeShowsTheStockOfAllStores) {
    o.exec("insert into tb_cpzkb(fb_cph, fb_ckh, fb_sl) values('X1', 'A', 5)");
    o.exec("insert into tb_cpzkb(fb_cph, fb_ckh, fb_sl) values('X1', 'B', 7)");
    o.exec("insert into ordertable(odid, cstid, odzdrq) values('OP', 'C1', current_date)");
    o.exec("insert into orderdtltable(id, cpid, cpmc) values('OP', 'X1', 2)");
    form = std::make_unique<OrderViewDialog>(o.data, false);
    form->findChild<QCheckBox*>("CheckBox3")->setChecked(false);
    form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
    loadOrder("OP");
    EXPECT_EQ(grid().cell(FinishedStock, 1), "12");
    EXPECT_EQ(grid().cell(BlankStock, 1), "") << "no parts stock in product mode";
    type(Code, 2, "X1");
    EXPECT_EQ(grid().cell(FinishedStock, 2), "12");
}

TEST_F(OrderView, ReminderListsOrdersDueInOneToFourteenDays) {
    for (const auto& [order, days] : {std::pair{"D0", 0}, {"D1", 1}, {"D14", 14}, {"D15", 15}})
        o.exec("insert into ordertable(odid, cstid, cstnane, odywy, odjhrq, oddqzt) values(:o, 'C1', '甲', "
               "'amy', "
               ":d, '生产中')",
               {{"o", QString::fromLatin1(order)}, {"d", QDate::currentDate().addDays(days)}});
    OrderReminderWindow reminder;
    EXPECT_EQ(reminder.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "");
    reminder.setData(&o.data);
    reminder.refresh();
    const QStringList lines = reminder.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2) << reminder.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
    EXPECT_TRUE(lines.join(' ').contains("订单号：D1客户名：甲业务员：amy交货日期：" +
                                         QDate::currentDate().addDays(1).toString("yyyy-MM-dd") +
                                         "当前状态：生产中"));
    EXPECT_TRUE(lines.join(' ').contains("订单号：D14"));
}

} // namespace
