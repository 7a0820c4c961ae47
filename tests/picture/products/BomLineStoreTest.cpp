/*
 * Tests BomLineStore on the part lines in pjyyb and the process lines in gyyyb of one product,
 * AB1, which SetUp creates through ProductsFixture. Each test seeds rows with the fixture helpers,
 * calls the store, and reads the resulting columns back by line id through lineValue and lineText.
 * The cases check how a line's cost follows its quantity, loss and unit price. They check how
 * pricing strategies and stock price hints pick from the stock records in ljckb while leaving
 * deleted ones out. They check that edits and deletions reach only the addressed line, and how
 * variant masks decide which lines a copy and a variant view hold. Part codes shaped like SQL text
 * check that codes are bound as values.
 */
#include "picture/products/BomLineStore.h"
#include "Dataset.h"
#include "ProductsFixture.h"
#include "RecordConflict.h"
#include "picture/products/ProductStore.h"

using namespace picture;

namespace {

class BomLineStoreTest : public ProductsFixture {
protected:
    void SetUp() override {
        ProductsFixture::SetUp();
        productId = addProduct("AB1");
    }

    // The column name is pasted into the SQL text, so it must be a real column of pjyyb; only the
    // line id is bound.
    double lineValue(int lineId, const QString& column) {
        return value(QString("select %1 from pjyyb where lineid=:l").arg(column), {{"l", lineId}}).toDouble();
    }
    QString lineText(int lineId, const QString& column) {
        return value(QString("select %1 from pjyyb where lineid=:l").arg(column), {{"l", lineId}}).toString();
    }

    // Shares IBTransaction1 with the fixture's helpers, so the store's writes are seen by the
    // reads in the same test.
    BomLineStore store{data.IBTransaction1};
    int productId = 0;
};

TEST_F(BomLineStoreTest, AddingAPartLineTakesThePartsValues) {
    // P1 gives a new line its unit price 2.5 and, when no loss is passed, its loss of 6.
    addPart("P1", 2.5, 6);
    struct Case {
        std::optional<int> loss;
        int quantity;
        int expectedLoss;
        double expectedCost;
    };
    // Expected costs fit quantity × 2.5 × (1 + loss/100): 3 × 2.5 × 1.08 = 8.1; with no loss the
    // part's 6 gives 2 × 2.5 × 1.06 = 5.3; an explicit 0 stays 0, so 4 × 2.5 = 10.
    for (const Case& c : {Case{8, 3, 8, 8.1}, Case{std::nullopt, 2, 6, 5.3}, Case{0, 4, 0, 10.0}}) {
        // Emptying the table for each case leaves exactly one line after the loop, which the count
        // below relies on, and makes max(lineid) the line just added.
        exec("delete from pjyyb");
        ASSERT_TRUE(store.addPartLine({productId, "AB1", "P1", c.loss, c.quantity, "车", "3mm", 2}));
        const int line = count("select max(lineid) from pjyyb");
        EXPECT_EQ(int(lineValue(line, "shaol")), c.expectedLoss);
        EXPECT_NEAR(lineValue(line, "cben"), c.expectedCost, 1e-5);
        EXPECT_EQ(lineText(line, "pjmc"), "件P1");
        EXPECT_EQ(lineText(line, "msxx"), "备注");
        EXPECT_EQ(lineText(line, "cel"), "固定价格");
        EXPECT_EQ(int(lineValue(line, "maskcode")), 2);
    }
    // An unknown part code is refused and adds no line; the code shaped like SQL matches no part
    // because it is bound as a value.
    EXPECT_FALSE(store.addPartLine({productId, "AB1", "NONE' or '1'='1", 1, 1, {}, {}, 1}));
    EXPECT_EQ(count("select count(*) from pjyyb"), 1);
}

TEST_F(BomLineStoreTest, AnEditOrADeletionTouchesOnlyItsOwnLine) {
    // The same part twice and the same process twice on one product.
    const int first = addPartLineRow(productId, "AB1", "P1", 1, 0, 2);
    const int second = addPartLineRow(productId, "AB1", "P1", 5, 0, 2);
    // Both lines share product and part, so only the line id can single out the first.
    store.setQuantity(first, 3);
    EXPECT_EQ(int(lineValue(first, "shul")), 3);
    EXPECT_EQ(int(lineValue(second, "shul")), 5);
    store.setDescription(second, "只改这一行");
    EXPECT_EQ(lineText(first, "msxx"), QString());
    // Deleting by line id removes the first line and leaves its twin.
    store.deletePartLine(first, {});
    EXPECT_EQ(count("select count(*) from pjyyb where lineid=:l", {{"l", second}}), 1);
    EXPECT_EQ(count("select count(*) from pjyyb"), 1);

    const int polish1 = addProcessLineRow(productId, "AB1", "抛光", 1);
    const int polish2 = addProcessLineRow(productId, "AB1", "抛光", 1);
    // The two process lines share name and price, so the price change must follow the line id
    // alone.
    store.setProcessPrice(polish2, 4.5);
    EXPECT_DOUBLE_EQ(value("select gongjia from gyyyb where lineid=:l", {{"l", polish1}}).toDouble(), 1);
    store.deleteProcessLine(polish1, {});
    EXPECT_EQ(count("select count(*) from gyyyb"), 1);
    EXPECT_DOUBLE_EQ(value("select gongjia from gyyyb").toDouble(), 4.5);
}

TEST_F(BomLineStoreTest, InPlaceEditsRecomputeTheLineCost) {
    struct Case {
        const char* edit;
        int quantity, loss;
        double unitPrice;
        double newValue;
        double expectedCost;
    };
    // Expected costs fit quantity × unit price × (1 + loss/100): 4 × 3 × 1.1 = 13.2, 2 × 3 × 1.5 =
    // 9, 5 × 2 × 1.08 = 10.8, and with loss 0, 5 × 2 × 1.01 = 10.1.
    const Case cases[] = {
        {"quantity", 2, 10, 3, 4, 13.2},
        {"loss", 2, 10, 3, 50, 9},
        {"price", 5, 8, 1, 2, 10.8},
        {"price", 5, 0, 1, 2, 10.1}, // a line without loss is priced with 1 %
    };
    for (const Case& c : cases) {
        const int line = addPartLineRow(productId, "AB1", "P1", c.quantity, c.loss, c.unitPrice);
        const QString edit = c.edit;
        if (edit == "quantity")
            store.setQuantity(line, int(c.newValue));
        else if (edit == "loss")
            store.setLoss(line, int(c.newValue));
        else
            store.setUnitPrice(line, c.newValue);
        EXPECT_NEAR(lineValue(line, "cben"), c.expectedCost, 1e-5) << c.edit;
    }
}

TEST_F(BomLineStoreTest, PriceStrategies) {
    // P1's fourth argument, 100, divides the stock prices: January's 3 becomes 0.03 and February's
    // 5 becomes 0.05. EMPTY has no stock; NOCONV has stock but 0 in that place.
    addPart("P1", 1, 0, 100);
    addStock("P1", 3, QDate(2026, 1, 1));
    addStock("P1", 5, QDate(2026, 2, 1));
    addPart("EMPTY", 1);
    addPart("NOCONV", 1, 0, 0);
    addStock("NOCONV", 3, QDate(2026, 1, 1));
    using R = BomLineStore::StrategyResult;
    struct Case {
        QString part;
        QString strategy;
        double oldPrice;
        R expected;
        double expectedPrice;
        double expectedCost; // quantity 2, loss 0
    };
    // Strategies yielding 0.03 take the January stock, those yielding 0.05 the February one, and
    // the 0.04 one lies between. Cost is quantity 2 × the price. Every result other than Applied
    // leaves price 1 and cost 2; the fixed-price strategy keeps them but is still written to cel.
    const Case cases[] = {
        {"P1", "先进先出", 1, R::Applied, 0.03, 0.06},
        {"P1", "后进先出", 1, R::Applied, 0.05, 0.10},
        {"P1", "历史最高", 1, R::Applied, 0.05, 0.10},
        {"P1", "历史最低", 1, R::Applied, 0.03, 0.06},
        {"P1", "加权平均", 1, R::Applied, 0.04, 0.08},
        {"P1", "先进先出", 0, R::Applied, 0.03, 0.06}, // no old price to scale by
        {"P1", "固定价格", 1, R::FixedPriceKept, 1, 2},
        {"EMPTY", "先进先出", 1, R::NoPrice, 1, 2},
        {"NOCONV", "先进先出", 1, R::NoConversion, 1, 2},
        {"GONE", "先进先出", 1, R::NoPartMaster, 1, 2},
    };
    for (const Case& c : cases) {
        const int line = addPartLineRow(productId, "AB1", c.part, 2, 0, c.oldPrice);
        // The cost is set to 2 so that a line with no old price starts from the same cost as the
        // other cases.
        if (c.oldPrice == 0)
            exec("update pjyyb set cben=2 where lineid=:l", {{"l", line}});
        EXPECT_EQ(store.applyStrategy(line, c.strategy, {}), c.expected)
            << c.part.toStdString() << c.strategy.toStdString();
        EXPECT_NEAR(lineValue(line, "danjia"), c.expectedPrice, 1e-6) << c.strategy.toStdString();
        EXPECT_NEAR(lineValue(line, "cben"), c.expectedCost, 1e-6) << c.strategy.toStdString();
        if (c.expected == R::Applied || c.expected == R::FixedPriceKept)
            EXPECT_EQ(lineText(line, "cel"), c.strategy);
    }

    // A strategy written stamps its product in the same unit.
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 41, 30));
    const int line = addPartLineRow(productId, "AB1", "P1", 2, 0, 1);
    EXPECT_EQ(store.applyStrategy(line, "先进先出", {}, now), R::Applied);
    // count reads the single zhuanse value, which fromDosDateTime turns back into the stamp that
    // was passed in.
    EXPECT_EQ(ProductStore::fromDosDateTime(count("select zhuanse from bombiao where cpbh='AB1'")), now);
}

TEST_F(BomLineStoreTest, StockPriceHint) {
    // With P1's 10, the stock at 30 and 50 gives hints of 3 and 5. Kind 4 returns the January
    // record, kind 5 the March one, and lineCost reports the line's current cost, 1 × 2.
    addPart("P1", 1, 0, 10);
    addStock("P1", 30, QDate(2026, 1, 1));
    addStock("P1", 50, QDate(2026, 3, 1));
    const int line = addPartLineRow(productId, "AB1", "P1", 1, 0, 2);
    BomLineStore::StockPrice price;
    ASSERT_EQ(store.stockPrice(line, 4, price), BomLineStore::HintResult::Found);
    EXPECT_DOUBLE_EQ(price.price, 3);
    EXPECT_EQ(price.receiptDate, QDate(2026, 1, 1));
    ASSERT_EQ(store.stockPrice(line, 5, price), BomLineStore::HintResult::Found);
    EXPECT_DOUBLE_EQ(price.price, 5);
    EXPECT_EQ(price.receiptDate, QDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(price.lineCost, 2);

    // A part with neither stock nor a part master row gives NoPrice.
    const int none = addPartLineRow(productId, "AB1", "NONE", 1, 0, 2);
    EXPECT_EQ(store.stockPrice(none, 2, price), BomLineStore::HintResult::NoPrice);
}

// A stock record the warehouse deleted stays in the table marked "出库"/"删除"; no strategy or
// hint takes its price. Live stock: 3 (January) and 5 (February); deleted: 1 (earliest) and 9
// (latest), which would win every strategy.
TEST_F(BomLineStoreTest, DeletedStockRecordsGiveNoPrice) {
    addPart("P1", 1, 0, 100);
    addStock("P1", 1, QDate(2025, 12, 1));
    addStock("P1", 3, QDate(2026, 1, 1));
    addStock("P1", 5, QDate(2026, 2, 1));
    addStock("P1", 9, QDate(2026, 3, 1));
    // Matches the rows whose danj is 1 or 9, the prices passed to addStock. Marking them deleted
    // leaves only 3 and 5 for every strategy and hint.
    exec("update ljckb set ztai='出库',ckbz='删除' where pjbh='P1' and danj in (1,9)");
    addPart("GONE", 1, 0, 100);
    addStock("GONE", 7, QDate(2026, 1, 1));
    // GONE keeps its part master, but all its stock is marked deleted, so each strategy gives
    // NoPrice and leaves the price at 1.
    exec("update ljckb set ztai='出库',ckbz='删除' where pjbh='GONE'");

    const struct {
        const char* strategy;
        double price;
    } strategies[] = {
        {"先进先出", 0.03}, {"后进先出", 0.05}, {"历史最高", 0.05}, {"历史最低", 0.03}, {"加权平均", 0.04}};
    for (const auto& c : strategies) {
        const int line = addPartLineRow(productId, "AB1", "P1", 2, 0, 1);
        EXPECT_EQ(store.applyStrategy(line, c.strategy, {}), BomLineStore::StrategyResult::Applied)
            << c.strategy;
        EXPECT_NEAR(lineValue(line, "danjia"), c.price, 1e-6) << c.strategy;
        const int gone = addPartLineRow(productId, "AB1", "GONE", 2, 0, 1);
        EXPECT_EQ(store.applyStrategy(gone, c.strategy, {}), BomLineStore::StrategyResult::NoPrice)
            << c.strategy;
        EXPECT_NEAR(lineValue(gone, "danjia"), 1, 1e-6) << c.strategy;
    }

    const int line = addPartLineRow(productId, "AB1", "P1", 1, 0, 2);
    // With 3 and 5 live and P1's 100, kind 1 gives their average 0.04, kinds 3 and 4 give 0.03,
    // and kinds 2 and 5 give 0.05.
    const double hints[] = {0.04, 0.05, 0.03, 0.03, 0.05}; // kinds 1 to 5
    for (int kind = 1; kind <= 5; ++kind) {
        BomLineStore::StockPrice price;
        ASSERT_EQ(store.stockPrice(line, kind, price), BomLineStore::HintResult::Found) << kind;
        EXPECT_NEAR(price.price, hints[kind - 1], 1e-6) << kind;
    }
}

// The weighted average is the stock's summed value over its summed quantity; quantities that add
// up to nothing give no price rather than a division by zero.
TEST_F(BomLineStoreTest, WeightedAveragePriceOfTheStockHeld) {
    // Writes a stock row with quantity and total value directly, so the average can be checked
    // against chosen sums.
    const auto stock = [&](const QString& part, double quantity, double value, const QString& state) {
        exec("insert into ljckb(pjbh,shul,zong,ztai) values(:p,:q,:v,:s)",
             {{"p", part}, {"q", quantity}, {"v", value}, {"s", state}});
    };
    // P1's average is (10 + 20) / (4 + 6) = 3; the 出库 row's 100 and 1000 would change it if they
    // were counted.
    stock("P1", 4, 10, "在库");
    stock("P1", 6, 20, "在库");
    stock("P1", 100, 1000, "出库"); // deleted by the warehouse: not in stock
    // P0's quantities 5 and -5 sum to 0, which must give NoPrice rather than a division.
    stock("P0", 5, 10, "在库");
    stock("P0", -5, 0, "在库");
    // Each code gets a part master with 1 as its fourth argument, so the hints are the undivided
    // averages.
    for (const QString part : {"P1", "P0", "NONE", "P1' or '1'='1"})
        addPart(part, 1, 0, 1);

    BomLineStore::StockPrice price;
    // Kind 1 is the weighted-average hint.
    ASSERT_EQ(store.stockPrice(addPartLineRow(productId, "AB1", "P1", 1, 0, 2), 1, price),
              BomLineStore::HintResult::Found);
    EXPECT_DOUBLE_EQ(price.price, 3.0);
    const struct {
        const char* part;
        const char* why;
    } none[] = {{"P0", "quantities adding up to 0"},
                {"NONE", "no stock record"},
                {"P1' or '1'='1", "the code is a value, never SQL"}};
    for (const auto& c : none)
        EXPECT_EQ(store.stockPrice(addPartLineRow(productId, "AB1", c.part, 1, 0, 2), 1, price),
                  BomLineStore::HintResult::NoPrice)
            << c.why;
}

TEST_F(BomLineStoreTest, ExistingProcessIsFoundByItsExactName) {
    addProcessLineRow(productId, "AB1", "抛光2", 1);
    // processLineNamed gives 0 when no line has exactly that name.
    EXPECT_EQ(store.processLineNamed(productId, "抛光"), 0) << "a longer name is another process";
    const int line = addProcessLineRow(productId, "AB1", "抛光", 1);
    EXPECT_EQ(store.processLineNamed(productId, "抛光"), line);
    // The update reaches the named line by its id; the process 抛光2 keeps its gxsj of 1.
    store.updateProcessLine(line, {productId, "AB1", "抛光", "细", 3, 2.5, 2147483647}, {});
    EXPECT_EQ(count("select gxsj from gyyyb where lineid=:l", {{"l", line}}), 3);
    EXPECT_EQ(count("select gxsj from gyyyb where gymc='抛光2'"), 1);
}

TEST_F(BomLineStoreTest, CopiedLinesCountForEveryVariantOfTheCopy) {
    // Masks 1 and 2147483647, which has every bit of a non-negative int set, decide which variants
    // see each line.
    addPartLineRow(productId, "AB1", "P1", 2, 5, 1.5, 1);
    addPartLineRow(productId, "AB1", "P2", 1, 0, 3, 2147483647);
    addProcessLineRow(productId, "AB1", "抛光", 1.2, 1);
    db::Dataset parts(data.IBTransaction1), processes(data.IBTransaction1);
    // Variant 1 sees all three lines, because each mask holds the bit of value 1.
    store.OpenProductLines(parts, processes, productId, 1);
    ASSERT_EQ(parts.rowCount(), 2);
    ASSERT_EQ(processes.rowCount(), 1);

    const int copy = addProduct("AB1C");
    // The copy writes every line under the new id and code with mask 2147483647, whatever mask the
    // source line had.
    store.bomfushufuzhi(parts, processes, copy, "AB1C");
    EXPECT_EQ(count("select count(*) from pjyyb where id=:id and cpbh='AB1C' and maskcode=2147483647",
                    {{"id", copy}}),
              2);
    EXPECT_EQ(count("select count(*) from gyyyb where id=:id and maskcode=2147483647", {{"id", copy}}), 1);
    // Costs carry over: 2 × 1.5 × 1.05 = 3.15 for P1 and 1 × 3 = 3 for P2, 6.15 in all.
    EXPECT_NEAR(value("select sum(cben) from pjyyb where id=:id", {{"id", copy}}).toDouble(), 6.15, 1e-5);

    // A variant's view shows the lines whose mask holds its bit.
    store.OpenProductLines(parts, processes, productId, 2);
    EXPECT_EQ(parts.rowCount(), 1);
    EXPECT_EQ(processes.rowCount(), 0);
}

} // namespace
