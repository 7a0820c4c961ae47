#include "PartsNeedFixture.h"

#include <algorithm>

namespace {

// The store reads each table either by index through the chosen keys or in one pass over the
// whole table; the office holds chosen and unchosen orders, products and parts so that a pass
// keeping a wrong row, or dropping one, shows.
class PartsNeedRoads : public PartsNeedTest {
protected:
    void SetUp() override {
        PartsNeedTest::SetUp();
        if (HasFatalFailure())
            return;
        addProduct("P1", {{"J1", 2, "PC"}, {"J2", 1, "PC"}});
        addProduct("P2", {{"J1", 3, "PC"}, {"J3", 1, "个"}});
        addProduct("P3", {{"J4", 2, "PC"}}); // only in an order nobody chooses
        // A bill line written with blanks after its product is still that product's.
        office.exec("insert into pjyyb(id, cpbh, pjbh, shul, danwei) values(1, 'P2  ', 'J5', 4, 'PC')");
        addOrder("O1", {{"P1", 10, {}, "说明\r\n第二行"}, {"P2", 5, 1}});
        addOrder("O2", {{"P2", 7, 0}});
        addOrder("O3", {{"P3", 100, 30}});
        // Lines out of their places: the second written comes first, two share a place.
        office.exec("insert into ordertable(odid, cstid, oddqzt) values('O4', 'C1', '已转单')");
        office.exec("insert into orderdtltable(id, cpid, cpmc, kuozhan6) values('O4', 'P2', 1, 2)");
        office.exec("insert into orderdtltable(id, cpid, cpmc, kuozhan6) values('O4', 'P1', 2, 1)");
        office.exec("insert into orderdtltable(id, cpid, cpmc, kuozhan6) values('O4', 'P3', 3, 2)");
        addPlan("O1", "P1", "J2", 1, "PC");
        addPlan("O1", "P1", "J1", 2, "PC");
        addPlan("O3", "P3", "J4", 5, "PC");
        // J1 in three records, one without a number; J4 (not chosen) and J6 (in no bill) stocked too.
        addStock("J1", "", 0.1);
        addStock("J1", "金色", 0.2);
        office.exec("insert into ljckb(pjbh, blgdd, shul) values('J1', '银色', null)");
        addStock("J1", "黑色", 0.3);
        addStock("J2", "", 50);
        addStock("J4", "", 9);
        addStock("J6", "", 1);
    }

    // What the store read, as lines of text in the order of their keys, each list in its own order.
    QStringList read(const QStringList& orders, PartsSource source, PartsNeedStore::Road road) {
        PartsNeedStore store(office.data.IBTransaction3);
        const PartsNeedInput input = store.read(orders, source, road);
        office.data.IBTransaction3.commitRetaining();
        QStringList text;
        QStringList keys = input.lines.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString& order : keys)
            for (const NeedLine& line : input.lines.value(order))
                text << QStringLiteral("line %1 %2 %3 %4")
                            .arg(order, line.product)
                            .arg(line.quantity)
                            .arg(line.description);
        keys = input.parts.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString& key : keys)
            for (const PartUse& part : input.parts.value(key))
                text << QStringLiteral("part %1 %2 %3 %4")
                            .arg(key, part.code)
                            .arg(part.perProduct)
                            .arg(part.unit);
        keys = input.stock.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString& part : keys)
            text << QStringLiteral("stock %1 %2").arg(part).arg(input.stock.value(part), 0, 'g', 17);
        return text;
    }
};

// Both roads, and the one the store picks by size, read the same rows in the same order for each
// choice of orders and source; the first case is spelled out.
TEST_F(PartsNeedRoads, IndexAndPassReadTheSame) {
    using Road = PartsNeedStore::Road;
    EXPECT_EQ(read({"O1", "O2", "O1 "}, PartsSource::Catalogue, Road::ByPass),
              (QStringList{"line O1 P1 10 说明\r\n第二行", "line O1 P2 4 ", "line O2 P2 7 ",
                           "part P1 J1 2 PC", "part P1 J2 1 PC", "part P2 J1 3 PC", "part P2 J3 1 个",
                           "part P2 J5 4 PC", "stock J1 " + QString::number(0.1 + 0.2 + 0.3, 'g', 17),
                           "stock J2 50", "stock J3 0", "stock J5 0"}));

    const QList<QStringList> choices{{"O1", "O2", "O1 "}, {"O3"}, {"O4"},
                                     {"O2", "O4", "O1"},  {"O9"}, {"O1", "O2", "O3", "O4"}};
    for (const PartsSource source : {PartsSource::Catalogue, PartsSource::Plans})
        for (const QStringList& orders : choices) {
            SCOPED_TRACE(orders.join(',').toStdString() +
                         (source == PartsSource::Plans ? " plans" : " catalogue"));
            const QStringList byIndex = read(orders, source, Road::ByIndex);
            EXPECT_EQ(read(orders, source, Road::ByPass), byIndex);
            EXPECT_EQ(read(orders, source, Road::BySize), byIndex);
        }
}

} // namespace
