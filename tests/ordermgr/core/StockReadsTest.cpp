/*
 * Checks that each stock figure read here leaves out ljckb records marked deleted. The fixture
 * builds one part with two deleted records and one live one, plus three orders that reach the part
 * directly or through a product's bill. Each case of the one test runs a different reader over the
 * same transaction and compares the text it shows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "OrdersOffice.h"
#include "PartsStock.h"
#include "ordermgr/editor/EditorLookups.h"
#include "ordermgr/orderview/OrderViewStore.h"
#include "ordermgr/partsneed/PartsNeedStore.h"
#include "ordermgr/transfer/SimpleTransferStore.h"

namespace {

// A stock record deleted on the warehouse page keeps its row, marked, with its quantities: no
// stock figure of the order program counts it. Part J1 holds 5 qualified and 2 blanks in 古青;
// before them it had a 古青 record, and a 银色 one, both deleted with their quantities still in.
// Orders O1 and O3 ask for J1 in 古青 and in 银色 (parts mode), order O2 for 3 of product P1,
// which takes 2 of J1 a piece.
class StockReads : public ::testing::Test {
protected:
    OrdersOffice o;

    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        o.exec("insert into ljxinxib(ljbh, suxt) values('J1', 'M-1')");
        // Had the deleted records counted, 古青 would read 105/42 and 银色 30/10 instead of 5/2 and
        // 0/0.
        const int oldGreen = addStock("古青", 100, 40);
        const int silver = addStock("银色", 30, 10);
        addStock("古青", 5, 2);
        for (int id : {oldGreen, silver})
            ASSERT_TRUE(stock::PartsStock(o.data.IBDatabase3ord).markDeleted(id));
        o.data.IBTransaction3.commitRetaining();

        o.exec("insert into ordertable(odid, cstid, cstnane, oddqzt) values('O1', 'C1', '甲', '已转单')");
        o.exec("insert into orderdtltable(id, cpid, cpid2, cpmc, kuozhan6) values('O1', 'J1', '古青', 8, 1)");
        o.exec("insert into ordertable(odid, cstid, cstnane, oddqzt) values('O3', 'C1', '甲', '已转单')");
        o.exec("insert into orderdtltable(id, cpid, cpid2, cpmc, kuozhan6) values('O3', 'J1', '银色', 4, 1)");
        o.exec("insert into ordertable(odid, cstid, cstnane, oddqzt) values('O2', 'C1', '甲', '已转单')");
        // O2 names no colour: its need for J1 comes only through P1's bill below, 3 pieces × 2 =
        // 6.
        o.exec("insert into orderdtltable(id, cpid, cpmc, kuozhan6) values('O2', 'P1', 3, 1)");
        o.exec("insert into bombiao(id, cpbh, mingc) values(7, 'P1', 'x')");
        o.exec("insert into pjyyb(id, cpbh, pjbh, shul, danwei) values(7, 'P1', 'J1', 2, 'PC')");
    }

    int addStock(const QString& colour, double qualified, double blanks) {
        o.exec("insert into ljckb(pjbh, pjpm, blgdd, shul, mpshul, beiyong5, beiyong6, ztai) "
               "values('J1', '扣', :c, :s, :m, 0, 0, '在库')",
               {{"c", colour}, {"s", qualified}, {"m", blanks}});
        // The new record's id is read back as the largest id in ljckb, which relies on ids rising
        // with each insert.
        return o.value("select max(id) from ljckb").toInt();
    }

    QString partsNeedStock(PartsNeedStore::Road road) {
        PartsNeedStore store(o.data.IBTransaction3);
        // Only O2 is asked for, so the expected figure is the qualified stock of the live 古青
        // record, 5.
        return QString::number(store.read({"O2"}, PartsSource::Catalogue, road).stock.value("J1"));
    }
};

TEST_F(StockReads, ARecordMarkedDeletedIsNoStock) {
    db::Transaction& transaction = o.data.IBTransaction3;
    const struct {
        const char* read;
        // Each case reads through a lambda, so its reader is built inside the loop after the
        // previous case's commit.
        std::function<QString()> shown;
        QString expected;
    } cases[] = {
        {"order view, a line's record",
         [&] {
             const OrderViewStock stock = OrderViewStore(transaction, true).stock("J1", "古青");
             return QStringLiteral("%1/%2").arg(stock.shul).arg(stock.mpshul);
         },
         "5/2"},
        {"order view, a colour with a deleted record only",
         [&] {
             const OrderViewStock stock = OrderViewStore(transaction, true).stock("J1", "银色");
             return QStringLiteral("%1/%2").arg(stock.shul).arg(stock.mpshul);
         },
         "0/0"},
        {"order view, the loaded lines",
         [&] {
             QStringList lines;
             OrderViewStore store(transaction, true);
             for (const char* order : {"O1", "O3"})
                 store.readLines(OrderViewStore::orderCondition(order), true, [&](const OrderViewLine& line) {
                     lines << QStringLiteral("%1 %2/%3").arg(line.colour).arg(line.shul).arg(line.mpshul);
                 });
             return lines.join(", ");
         },
         "古青 5/2, 银色 0/0"},
        {"simplified transfer, the order's rows",
         [&] {
             QStringList rows;
             SimpleTransferStore store(transaction, true);
             for (const char* order : {"O1", "O3"})
                 for (const SimpleTransferRow& row : store.lines(order))
                     rows << row[simplecol::Colour] + ' ' + row[simplecol::FinishedStock] + '/' +
                                 row[simplecol::BlankStock];
             return rows.join(", ");
         },
         "古青 5/2, 银色 0/0"},
        {"parts need, by index", [&] { return partsNeedStock(PartsNeedStore::Road::ByIndex); }, "5"},
        {"parts need, in one pass", [&] { return partsNeedStock(PartsNeedStore::Road::ByPass); }, "5"},
        {"editor, a part's stock",
         [&] {
             // The editor's stock adds blanks to qualified stock, 5 + 2 = 7. Its shortage hint
             // weighs 3 of P1 × 2 = 6 of J1 against the qualified 5, giving -1.
             EditorLookups lookups({}, transaction);
             lookups.setPartsMode(true);
             return lookups.StockText("J1");
         },
         "库存：7"},
        {"editor, the bill's shortage",
         [&] { return EditorLookups({}, transaction).BomShortageHint("P1", "3"); },
         "单款：2 总计：6 库存：5库存缺:-1\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown(), c.expected) << c.read;
        // Each read ends with a commit, so the next case starts on a fresh transaction state.
        transaction.commitRetaining();
    }
}

} // namespace
