#include "PartsNeedFixture.h"

#include "Gbk.h"

namespace {

// One office for the cases: P1 and P2 share the part J1; J1 is stocked in two colours (3 and 4),
// J4 not at all; O3's line has 30 of its 100 delivered; O1's line has a plan, O2's none.
class PartsComparisonCases : public PartsNeedTest {
protected:
    void SetUp() override {
        PartsNeedTest::SetUp();
        if (HasFatalFailure())
            return;
        addProduct("P1", {{"J1", 2, "PC"}, {"J2", 1, "PC"}});
        addProduct("P2", {{"J1", 3, "PC"}, {"J3", 1, "个"}});
        addProduct("P3", {{"J4", 2, "PC"}});
        addOrder("O1", {{"P1", 10, {}, "说明\r\n第二行"}});
        addOrder("O2", {{"P2", 5, 0, "另一个"}});
        addOrder("O3", {{"P3", 100, 30}});
        addPlan("O1", "P1", "J1", 2, "PC");
        addStock("J1", "", 3);
        addStock("J1", "金色", 4);
        addStock("J2", "", 50);
        addStock("J3", "", 1);
        open();
    }
};

// The comparison for each choice of orders, source and descriptions: what temp.txt lists below its
// heading (a part's columns: code, need, unit, stock, stock less need).
TEST_F(PartsComparisonCases, WrittenRowsForEachChoice) {
    struct Case {
        const char* what;
        QStringList orders;
        bool plans;
        bool descriptions;
        QStringList rows;
    };
    const QList<Case> cases{
        {"a part two orders share shows once, under the first product, with the needs summed; "
         "its stock is the sum over both colours",
         {"O1", "O2"},
         false,
         false,
         {"J1 35 PC 7 -28", "J2 10 PC 50 40", "J3 5 个 1 -4"}},
        {"the descriptions give every order marker a header block too, and the later product's "
         "part list no longer shows the shared part",
         {"O1", "O2"},
         false,
         true,
         {"--产品：$DD$O1", "--描述：", "--配件列表：", "--产品：P1", "--描述：说明<br>第二行",
          "--配件列表：", "J1 35 PC 7 -28", "J2 10 PC 50 40", "--产品：$DD$O2", "--描述：", "--配件列表：",
          "--产品：P2", "--描述：另一个", "--配件列表：", "J3 5 个 1 -4"}},
        {"100 ordered, 30 delivered, 2 a product: need 140; a part without stock records has 0",
         {"O3"},
         false,
         false,
         {"J4 140 PC 0 -140"}},
        {"the plans: a line without planned parts shows only its header block",
         {"O1", "O2"},
         true,
         false,
         {"--产品：P1", "--描述：说明<br>第二行", "--配件列表：", "J1 20 PC 7 -13", "--产品：P2",
          "--描述：另一个", "--配件列表："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(PartsNeedSheet::outputPath());
        control<QRadioButton>(c.plans ? "RadioButton2" : "RadioButton1")->click();
        control<QCheckBox>("CheckBox13")->setChecked(c.descriptions);
        choose(c.orders);
        const qsizetype opened = recorder.documents().size();
        click("Button9");
        EXPECT_EQ(written().mid(0, 1 + c.orders.size()), QStringList{"订单与库存对照表"} + c.orders);
        EXPECT_EQ(writtenRows(int(c.orders.size())), c.rows);
        ASSERT_EQ(recorder.documents().size(), opened + 1);
        EXPECT_EQ(recorder.documents().last().toLocalFile(), PartsNeedSheet::outputPath());
    }
}

// The file is GBK and every column ends at a multiple of 16 bytes, so the Chinese heading stands
// over its numbers in a fixed-width viewer.
TEST_F(PartsComparisonCases, ColumnsLineUpInGbkBytes) {
    control<QCheckBox>("CheckBox13")->setChecked(false);
    choose({"O2"});
    click("Button9");
    QFile file(PartsNeedSheet::outputPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 5);
    const QByteArray heading = lines.at(2).chopped(1); // without its CR
    const QByteArray row = lines.at(4).chopped(1);     // J3: its unit is Chinese too
    EXPECT_EQ(heading, QByteArray(8, ' ') + gbk::encode("配件编号") + QByteArray(10, ' ') +
                           gbk::encode("需求数") + QByteArray(12, ' ') + gbk::encode("单位") +
                           QByteArray(10, ' ') + gbk::encode("库存数") + QByteArray(12, ' ') +
                           gbk::encode("差数"));
    EXPECT_EQ(row, QByteArray(14, ' ') + "J3" + QByteArray(15, ' ') + "5" + QByteArray(14, ' ') +
                       gbk::encode("个") + QByteArray(15, ' ') + "1" + QByteArray(14, ' ') + "-4");
    EXPECT_EQ(lines.at(0), gbk::encode("订单与库存对照表") + "\r");
}

// The list shows the transferred orders only; "添加其他订单" adds a typed number without looking it
// up, and a comparison over no chosen order writes nothing.
TEST_F(PartsNeedTest, ListAddedOrdersAndNoChoice) {
    addProduct("P1", {{"J1", 2, "PC"}});
    addOrder("T2", {{"P1", 1}});
    addOrder("T1", {{"P1", 1}});
    addOrder("W1", {{"P1", 4}}, "未转单");
    addOrder("甲'2", {{"P1", 3}}, "未转单");
    open();
    EXPECT_EQ(listed(), (QStringList{"T1", "T2"}));

    responder.onInputCancelled("添加其他订单号").once();
    click("Button30");
    responder.onInput("添加其他订单号", " 甲'2 ").once();
    click("Button30");
    responder.onInput("添加其他订单号", "NOSUCH").once();
    click("Button30");
    EXPECT_EQ(listed(), (QStringList{"T1", "T2", "甲'2", "NOSUCH"}));

    responder.onMessage("请选择一个或者几个订单", ui::Button::Ok);
    list()->clearSelection();
    click("Button9");
    EXPECT_FALSE(QFile::exists(PartsNeedSheet::outputPath()));
    EXPECT_TRUE(recorder.documents().isEmpty());

    // A number with a quote is a bound value like any other; an unknown one lists nothing.
    control<QCheckBox>("CheckBox13")->setChecked(false);
    choose({"T1", "甲'2", "NOSUCH"});
    click("Button9");
    EXPECT_EQ(writtenRows(3), QStringList{"J1 8 PC 0 -8"});

    // Showing the tab again reads the list afresh.
    office.exec("update ordertable set oddqzt = '已转单' where odid = 'W1'");
    form->RefreshActivePage();
    EXPECT_EQ(listed(), (QStringList{"T1", "T2", "W1"}));
}

// Hundreds of orders, each line of the same product: the product still has its parts once per
// line, and the stock is not counted twice.
TEST_F(PartsNeedTest, ManyOrdersShareOneProduct) {
    addProduct("P1", {{"J1", 1, "PC"}});
    addStock("J1", "", 5);
    const int orders = 502;
    QStringList chosen;
    {
        db::Statement header(office.data.IBTransaction3,
                             "insert into ordertable(odid, cstid, oddqzt) values(:id, 'C1', '已转单')");
        db::Statement line(office.data.IBTransaction3,
                           "insert into orderdtltable(id, cpid, cpmc) values(:id, 'P1', 1)");
        for (int i = 0; i < orders; ++i) {
            const QString order = QStringLiteral("M%1").arg(i, 4, 10, QChar('0'));
            header.setParam("id", order);
            header.execute();
            line.setParam("id", order);
            line.execute();
            chosen << order;
        }
        office.data.IBTransaction3.commitRetaining();
    }
    PartsNeedSheet sheet(office.data);
    ASSERT_TRUE(sheet.OrderStockComparison(chosen, PartsSource::Catalogue, false));
    EXPECT_EQ(writtenRows(orders), QStringList{QStringLiteral("J1 %1 PC 5 %2").arg(orders).arg(5 - orders)});
}

} // namespace
