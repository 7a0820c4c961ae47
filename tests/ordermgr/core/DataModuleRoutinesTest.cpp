/*
 * Tests order data module routines against a main database opened fresh for each test: line price
 * and order total lookups, deletes that must match whole keys, an order delete that a trigger
 * blocks, company info and colour text lookups, and label prices built from cost formulas and
 * class coefficients. The fixture opens the database through OrdersOffice, clears and reloads the
 * cost formulas before each test, and clears them again afterwards. Its helpers insert orders and
 * fee rows and read single counts.
 */
#include <QDate>
#include <gtest/gtest.h>

#include "ConversionError.h"
#include "CostFormulas.h"
#include "DbError.h"
#include "OrdersOffice.h"
#include "Script.h"
#include "ordermgr/core/LabelPrices.h"

using namespace ordermgr;

namespace {

class DataModuleRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test when the open fails, and the message carries the
        // connection error.
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        // Clearing and then loading an empty set means no test sees formulas left by another.
        costformulas::ClearCostFormulas();
        costformulas::LoadStoredFormulas({});
    }
    void TearDown() override { costformulas::ClearCostFormulas(); }

    // Writes a header for customer C1 dated today and one line per pair, with quantity 2 and
    // amount twice the price: prices 1.25 and 3 give amounts 2.5 and 6.
    void addOrder(const QString& id, const QList<QPair<QString, double>>& lines) {
        o.exec("insert into ordertable(odid, cstid, odzdrq) values(:id, 'C1', current_date)", {{"id", id}});
        for (const auto& [code, price] : lines)
            o.exec("insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values(:id, :cpid, 2, :price, "
                   ":amount)",
                   {{"id", id}, {"cpid", code}, {"price", price}, {"amount", 2 * price}});
    }

    // Returns the first column of the first row as an int, for count queries.
    int count(const QString& sql, const QVariantMap& params = {}) { return o.value(sql, params).toInt(); }

    // Four fee rates stored as text; pricing throws ConversionError without them, as
    // LabelPricesStopOnBadCoefficients shows.
    void addFeeRows() {
        for (const auto& [name, rate] :
             {std::pair{"xiaosoufei", "10"}, {"guanlifei", "5"}, {"caiwufei", "3"}, {"shuiwufei", "17"}})
            o.exec("insert into fuzuxinxi(name, text) values(:n, :t)", {{"n", name}, {"t", rate}});
    }

    OrdersOffice o;
};

TEST_F(DataModuleRoutines, OrderChecksAndLookups) {
    addOrder("D1", {{"AB001", 1.25}, {"AB002", 3}});
    addOrder("D2", {});
    o.exec("update ordertable set oddqzt = '停止' where odid = 'D2'");

    db::Transaction& t = o.data.IBTransaction3;
    // A stored line gives its own price, while an unknown code or an unknown order both give 0.01.
    EXPECT_DOUBLE_EQ(OrderBook::lineUnitPrice("D1", "AB002", t), 3);
    EXPECT_DOUBLE_EQ(OrderBook::lineUnitPrice("D1", "ZZ999", t), 0.01);
    EXPECT_DOUBLE_EQ(OrderBook::lineUnitPrice("D9", "AB001", t), 0.01);
    // 2 × 1.25 + 2 × 3 = 8.5.
    EXPECT_DOUBLE_EQ(OrderBook::total("D1", t), 8.5);
    // An order with no lines and an order that does not exist both total 0.
    EXPECT_DOUBLE_EQ(OrderBook::total("D2", t), 0);
    EXPECT_DOUBLE_EQ(OrderBook::total("无此单", t), 0);
    EXPECT_TRUE(OrderBook::isStopped("D2", t));
    EXPECT_FALSE(OrderBook::isStopped("D1", t));

    // The line count of the order lists reads the database's own row numbers.
    EXPECT_EQ(count("select count(distinct intid) from orderdtltable where intid is not null"), 2);
}

TEST_F(DataModuleRoutines, DeletesMatchWholeValues) {
    addOrder("D1", {{"AB001", 1}, {"AB002", 1}});
    // This id differs from D1 only by a trailing quote, so the counts below show that each delete
    // touches only its own order.
    addOrder("D1'", {{"AB001", 1}});
    o.exec("insert into customertable(cstid) values('C1')");
    o.exec("insert into ddsspj(ddcph, pjbh) values('D1:AB001', 'P1')");
    o.exec("insert into ddcpgxtable(ddcph, gxm) values('D1:AB001', '抛光')");
    o.exec("insert into ddcpgxtable(ddcph, gxm) values('D1:AB001', '二次抛光')");
    o.exec("insert into m_gongxu(ddid, cpid) values('D1', 'AB001')");

    OrderBook& book = o.data.orderBook();
    // Removes only AB002 of D1 and leaves D1's AB001.
    book.removeLines("D1", "AB002", false, 0);
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D1'"), 1);
    // The true flag with an empty code removes every line of D1', leaving D1's single line as the
    // one row in the table.
    book.removeLines("D1'", "", true, 0);
    EXPECT_EQ(count("select count(*) from orderdtltable"), 1);

    // Both plan rows share the key D1:AB001, and one step name contains the other, yet only the
    // exact match goes.
    book.removePlanRow(false, "D1:AB001", "抛光", db::LoadedRecord({"GXM"}, {{"GXM", "抛光"}}));
    EXPECT_EQ(count("select count(*) from ddcpgxtable"), 1);
    // With true the row is removed from ddsspj by its number, and the order headers stay.
    book.removePlanRow(true, "D1:AB001", "P1", db::LoadedRecord({"PJBH"}, {{"PJBH", "P1"}}));
    EXPECT_EQ(count("select count(*) from ddsspj"), 0);
    EXPECT_EQ(count("select count(*) from ordertable"), 2);

    book.removeTracking("D1", {}, true, {{"AB001", LineLists{}}});
    EXPECT_EQ(count("select count(*) from m_gongxu"), 0);

    // Finishing stage 1 inside a unit moves D1's status to 发货完成.
    book.run("D1", [](OrderBook::Unit& unit) { unit.finishStage("D1", 1); });
    EXPECT_EQ(o.value("select oddqzt from ordertable where odid = 'D1'").toString(), "发货完成");
}

TEST_F(DataModuleRoutines, DeleteOrderKeepsTheHeaderWhenTheLinesCannotGo) {
    addOrder("D1", {{"AB001", 1}, {"AB002", 1}});
    addOrder("D2", {{"AB001", 1}});
    // Without the trigger, the header and the lines of D2 both go.
    o.data.orderBook().removeHeaderAndLines("D2", ShownOrder{});
    EXPECT_EQ(count("select count(*) from ordertable where odid = 'D2'"), 0);
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D2'"), 0);

    // The trigger raises its exception on every delete from orderdtltable, so the line delete
    // inside removeHeaderAndLines must fail.
    db::Script(o.data.IBTransaction3)
        .run("create exception keep_lines 'order lines are kept';\n"
             "commit;\n"
             "set term ^ ;\n"
             "create trigger keep_lines for orderdtltable before delete as\n"
             "begin\n  exception keep_lines;\nend^\n"
             "set term ; ^\n"
             "commit;\n");
    // Work of the caller that is still open stays.
    db::Statement(o.data.IBTransaction3, "insert into customertable(cstid) values('pending')").execute();
    // The failure leaves D1's header and both lines, and the caller's uncommitted insert survives
    // it and is committed by the next line.
    EXPECT_THROW(o.data.orderBook().removeHeaderAndLines("D1", ShownOrder{}), db::Error);
    o.data.IBTransaction3.commitRetaining();
    EXPECT_EQ(count("select count(*) from ordertable where odid = 'D1'"), 1);
    EXPECT_EQ(count("select count(*) from orderdtltable where id = 'D1'"), 2);
    EXPECT_EQ(count("select count(*) from customertable where cstid = 'pending'"), 1);
}

TEST_F(DataModuleRoutines, CompanyInfoAndColours) {
    // Rows 1, 6 and 16 answer 公司名称, 电话号码 and 自定义信息6, and trailing spaces are trimmed from the
    // value.
    o.setRow(1, "饰品有限公司   ", "");
    o.setRow(6, "0571-1234", "");
    o.setRow(16, "自定", "");
    EXPECT_EQ(o.data.CompanyInfoValue("<公司>公司名称"), "饰品有限公司");
    EXPECT_EQ(o.data.CompanyInfoValue("<公司>电话号码"), "0571-1234");
    EXPECT_EQ(o.data.CompanyInfoValue("<公司>自定义信息6"), "自定");
    // An unknown item and a name without the <公司> prefix both give an empty string.
    EXPECT_EQ(o.data.CompanyInfoValue("<公司>无此项"), "");
    EXPECT_EQ(o.data.CompanyInfoValue("公司名称"), "");
    // Built once per run.
    o.setRow(1, "新名", "");
    EXPECT_EQ(o.data.CompanyInfoValue("<公司>公司名称"), "饰品有限公司");

    for (const auto& [name, text] : {std::pair{"bduse", "01金"}, {"bqise", "A1红"}, {"bzse", "777白"}})
        o.exec("insert into fuzuxinxi(name, text) values(:n, :t)", {{"n", name}, {"t", text}});
    // 01A1777 splits into the codes of the three colour rows in the order bduse, bqise, bzse, and
    // the expected string fixes the exact padding around each text.
    EXPECT_EQ(o.data.ColourCodeToText("01A1777"),
              " 01金" + QString(12, ' ') + " A1红" + QString(12, ' ') + "777白" + QString(11, ' '));
}

TEST_F(DataModuleRoutines, LabelPricesUseTheClassCoefficients) {
    // Rows inserted after construction are still used, so coefficients are read when a price is
    // asked for, not at construction.
    LabelPrices prices(o.data.IBTransaction3);
    addFeeRows();
    o.exec("insert into fuzuxinxi(name, text) values('tiaomaxishu', '3')");
    // bdlei rows give the coefficient for the code's first letter and bomzilei rows the
    // coefficient for its second letter, and the factor is their product.
    o.exec("insert into fuzuxinxi(name, text) values('bdlei', 'A~2;戒指')");
    o.exec("insert into fuzuxinxi(name, text) values('bdlei', 'B~0;')"); // 0 means tiaomaxishu
    o.exec("insert into fuzuxinxi(name, text) values('bomzilei', 'A~1.5;')");
    o.exec("insert into fuzuxinxi(name, text) values('bomzilei', 'C~;')"); // 0 means 1
    o.exec("insert into bombiao(id, cpbh, mingc, qtft, zong) values(1, 'AA001', 'x', 1, 10)");

    // Fixes every argument except net, added and factor, so expected values differ only by the
    // factor.
    auto formula = [](float net, float added, float factor) {
        return costformulas::EvalCostFormula(4, 0, 5, 0, 0, net, added, factor, 3, 3, 10, 17);
    };
    const struct {
        QString code;
        float factor;
    } cases[] = {
        {"AA001", 3.0f}, // 2 × 1.5
        {"BC001", 3.0f}, // tiaomaxishu × 1
        {"AC001", 2.0f}, // 2 × 1
        {"ZZ001", 3.0f}, // no class rows: the product is priced with tiaomaxishu
        {"A1001", 3.0f}, // a digit has no class either
        {"", 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(prices.byCostFormula(c.code, 10, 1), formula(10, 1, c.factor))
            << c.code.toStdString();
    // If factors 2 and 3 gave the same price, the AC001 case would prove nothing.
    EXPECT_NE(formula(10, 1, 2), formula(10, 1, 3)) << "the cases do not tell the factors apart";
    // The bombiao row for AA001 prices like net 10 and added 1 with AA001's factor 3.
    EXPECT_FLOAT_EQ(prices.fromBom("AA001"), formula(10, 1, 3));
    // A product with no bombiao row is priced 0.
    EXPECT_FLOAT_EQ(prices.fromBom("NONE"), 0);
}

TEST_F(DataModuleRoutines, LabelPricesStopOnBadCoefficients) {
    LabelPrices prices(o.data.IBTransaction3);
    // Without fee rows the first price request throws.
    EXPECT_THROW(prices.byCostFormula("AA001", 10, 1), ConversionError) << "fee rows are missing";
    addFeeRows();
    // A coefficient that is not a number throws as well.
    o.exec("insert into fuzuxinxi(name, text) values('bdlei', 'A~abc;')");
    EXPECT_THROW(prices.byCostFormula("AA001", 10, 1), ConversionError);
    o.exec("delete from fuzuxinxi where name = 'bdlei'");
    // Without a tiaomaxishu row the barcode coefficient is 4.
    EXPECT_FLOAT_EQ(prices.byCostFormula("AA001", 10, 1),
                    costformulas::EvalCostFormula(4, 0, 5, 0, 0, 10, 1, 4, 4, 3, 10, 17));
}

} // namespace
