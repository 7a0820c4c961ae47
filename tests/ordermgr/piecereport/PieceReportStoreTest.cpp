/*
 * Tests a store that copies the piece-rate lines of one order and process from the server table
 * DDCPGXTABLE into a local file under the office home, keeps edits there, submits changed rates
 * back and deletes lines. It also tests the subtotal formula evaluator and the formula file path.
 * The fixture opens the main database, inserts four server rows, then opens the store, so most
 * tests start with copyFromServer before reading or submitting. Server rates are read back through
 * a separate connection, so only committed values are seen.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../core/OrdersOffice.h"
#include "Statement.h"
#include "ordermgr/piecereport/PieceReportStore.h"

using namespace piecereport;

namespace {

// A product code of 20 bytes (18 letters and a two-byte character) that marks a supplement line.
const QString SupplementCode = QStringLiteral("ABCDEFGHIJKLMNOPQR补");

class PieceReportStoreTest : public ::testing::Test {
protected:
    OrdersOffice office;
    PieceReportStore store;

    // Server rows go in before the store is opened; ddcph joins order and product with a colon,
    // which is why lines of "A1" come back with product codes "P1" and the supplement code.
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // Rate 0.5 with 98 good pieces: the copied line's xj is expected to be 0.5 * 98 = 49.
        serverLine("A1:P1", "电镀", 0.5, 100, 98);
        serverLine("A1:" + SupplementCode, "电镀", 0.2, 10, 10);
        serverLine("A1:P1", "抛光", 0.7, 100, 100);
        // Order A10 starts with "A1", so it checks that copying matches the whole order and not a
        // prefix.
        serverLine("A10:P9", "电镀", 9, 50, 50);
        store.open(office.office.home());
    }

    // Only rate, count and good pieces vary; cbs, bfs, bs and the date are fixed, so every copied
    // line has bs 2 and that date.
    void serverLine(const QString& key, const QString& process, double rate, double count, double good) {
        office.exec("insert into DDCPGXTABLE (ddcph, gxm, gj, bdcps, hgs, cbs, bfs, bs, xxrq) "
                    "values (:k, :g, :gj, :n, :hgs, 1, 1, 2, '2026-03-04')",
                    {{"k", key}, {"g", process}, {"gj", rate}, {"n", count}, {"hgs", good}});
    }

    double serverRate(const QString& key, const QString& process) {
        // Read through a second connection: what another workstation sees after the commit.
        db::Attachment attachment;
        attachment.open(office.office.mainParams());
        db::Transaction transaction(attachment);
        db::Statement statement(transaction, "select gj from DDCPGXTABLE where ddcph = :k and gxm = :g");
        statement.setParam("k", key);
        statement.setParam("g", process);
        statement.execute();
        // -1 when no row matches; the tests never insert that rate, so it cannot be mistaken for
        // one.
        return statement.next() ? statement.value(0).toDouble() : -1;
    }
};

// Lines of order A1 only: A10's contain "A1" but are another order's.
TEST_F(PieceReportStoreTest, CopiesExactlyTheOrdersLinesOfTheProcessWithWholeCodes) {
    EXPECT_TRUE(store.lines("A1", "电镀").empty());
    // Counts the lines copied: P1 and the supplement, but neither the 抛光 row nor A10's.
    EXPECT_EQ(store.copyFromServer(office.data.IBTransaction3, "A1", "电镀"), 2);
    const auto lines = store.lines("A1", "电镀");
    ASSERT_EQ(lines.size(), 2u);
    QStringList codes;
    for (const PieceLine& line : lines)
        codes << line.cpid;
    codes.sort();
    EXPECT_EQ(codes, (QStringList{SupplementCode, "P1"}));
    // The order of the returned lines is not relied on, so P1 is picked by its code.
    const PieceLine& p1 = lines[0].cpid == "P1" ? lines[0] : lines[1];
    EXPECT_DOUBLE_EQ(p1.gj, 0.5);
    EXPECT_EQ(p1.bds, 100);
    EXPECT_EQ(p1.zps, 98);
    EXPECT_EQ(p1.bs, 2);
    EXPECT_DOUBLE_EQ(p1.xj, 49);
    EXPECT_EQ(p1.xxrq.toString(), "2026-03-04");
    EXPECT_TRUE(store.lines("A10", "电镀").empty());
}

// Edits stay in the file for a new window, and the server's rate does not replace them.
TEST_F(PieceReportStoreTest, LocalEditsSurviveAndTheServerDoesNotOverwriteThem) {
    store.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    PieceLine line = store.lines("A1", "电镀")[0];
    line.gj = 0.75;
    line.bz = "改价";
    store.save(line);
    // The server rate changes after the local save; the new window must still show 0.75.
    office.exec("update DDCPGXTABLE set gj = 3 where ddcph starting with 'A1:'");

    // A second store on the same home reads the same local file, as a new window would.
    PieceReportStore again;
    again.open(office.office.home());
    const auto lines = again.lines("A1", "电镀");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].gj, 0.75);
    EXPECT_EQ(lines[0].bz, "改价");
}

TEST_F(PieceReportStoreTest, SubmitsTheRatesOfExactlyThisOrderAndProcess) {
    store.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    auto lines = store.lines("A1", "电镀");
    for (PieceLine& line : lines)
        line.gj = line.cpid == "P1" ? 0.65 : 0.3;
    // The lines passed carry the new rates; submitted counts the server rows written.
    const auto submitted = store.submitRates(office.data.IBTransaction3, "A1", "电镀", lines);
    EXPECT_FALSE(submitted.refused());
    EXPECT_EQ(submitted.submitted, 2);
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.65);
    EXPECT_DOUBLE_EQ(serverRate("A1:" + SupplementCode, "电镀"), 0.3);
    // The other process and the other order keep their rates.
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "抛光"), 0.7);
    EXPECT_DOUBLE_EQ(serverRate("A10:P9", "电镀"), 9);
}

// A line whose server row is gone is named, and no rate is written at all.
TEST_F(PieceReportStoreTest, ARateWithoutItsServerRowIsNamedAndNothingIsWritten) {
    store.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    auto lines = store.lines("A1", "电镀");
    // The supplement's server row vanishes after copying, so its rate has nowhere to go.
    office.exec("delete from DDCPGXTABLE where ddcph = :k", {{"k", "A1:" + SupplementCode}});
    for (PieceLine& line : lines)
        line.gj = 5;
    // missing names product codes without the order prefix.
    EXPECT_EQ(store.submitRates(office.data.IBTransaction3, "A1", "电镀", lines).missing,
              QStringList{SupplementCode});
    // P1 still holds 0.5: one missing row stops every write.
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.5);
}

// Two workstations copied the same lines. Each submits only the rates it changed; a rate changed
// on both is refused on the second, naming the product, the process and the rate stored, with
// nothing written; submitting again then writes the rate typed here on purpose.
TEST_F(PieceReportStoreTest, SubmitsOnlyRatesChangedHereAndRefusesOnesChangedElsewhere) {
    QTemporaryDir secondFolder;
    PieceReportStore second;
    // Its own folder gives it its own local file, as a second workstation has.
    second.open(secondFolder.path());
    store.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    second.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    // Saves the new rate of one product locally and returns every line of the order and process,
    // changed or not.
    const auto edited = [](PieceReportStore& on, const QString& code, double rate) {
        auto lines = on.lines("A1", "电镀");
        for (PieceLine& line : lines)
            if (line.cpid == code) {
                line.gj = rate;
                on.save(line);
            }
        return lines;
    };
    // Both stores read 0.5 for P1; the second submits first, so the server holds 0.6.
    auto submitted = second.submitRates(office.data.IBTransaction3, "A1", "电镀", edited(second, "P1", 0.6));
    EXPECT_EQ(submitted.submitted, 1);

    // The first edits only the supplement line: the other's 0.6 of P1 stays.
    submitted =
        store.submitRates(office.data.IBTransaction3, "A1", "电镀", edited(store, SupplementCode, 0.45));
    EXPECT_FALSE(submitted.refused());
    EXPECT_EQ(submitted.submitted, 1);
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.6);
    EXPECT_DOUBLE_EQ(serverRate("A1:" + SupplementCode, "电镀"), 0.45);
    // Nothing changed since: nothing to write.
    EXPECT_EQ(
        store.submitRates(office.data.IBTransaction3, "A1", "电镀", store.lines("A1", "电镀")).submitted, 0);

    // The first now changes P1 too, and the supplement again: refused as a whole.
    edited(store, SupplementCode, 0.25);
    // P1 was read here as 0.5 but the server now holds 0.6, so the whole submission is refused,
    // the supplement's 0.25 included.
    submitted = store.submitRates(office.data.IBTransaction3, "A1", "电镀", edited(store, "P1", 0.55));
    ASSERT_TRUE(submitted.refused());
    ASSERT_EQ(submitted.changedElsewhere.size(), 1u);
    EXPECT_EQ(submitted.changedElsewhere[0].code, "P1");
    EXPECT_DOUBLE_EQ(submitted.changedElsewhere[0].stored, 0.6);
    // The text names the product, the process, the stored rate and the rate read here.
    EXPECT_EQ(submitted.refusalText("电镀"), "工价没有提交，服务器上的工价都没有改动。\n产品 P1 "
                                             "在工序“电镀”的工价已被其他工作站改为 0.6（本机读取时为 "
                                             "0.5）。\n如仍要以本机的工价覆盖，请再次点击“提交工价”。");
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.6);
    EXPECT_DOUBLE_EQ(serverRate("A1:" + SupplementCode, "电镀"), 0.45);
    for (const PieceLine& line : store.lines("A1", "电镀")) // the typing stays
        EXPECT_DOUBLE_EQ(line.gj, line.cpid == "P1" ? 0.55 : 0.25);

    // Told, the user submits again: the rate typed here goes over the one seen.
    submitted = store.submitRates(office.data.IBTransaction3, "A1", "电镀", store.lines("A1", "电镀"));
    EXPECT_FALSE(submitted.refused());
    EXPECT_EQ(submitted.submitted, 2);
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.55);
    EXPECT_DOUBLE_EQ(serverRate("A1:" + SupplementCode, "电镀"), 0.25);
}

// A file kept from before the copied rate was kept gets the column; its lines are written as typed.
TEST_F(PieceReportStoreTest, AnOlderLocalFileKeepsItsLinesAndSubmitsThem) {
    QTemporaryDir folder;
    {
        // Built in its own scope so the old file is closed before the store opens it; the table
        // has no column for the copied rate.
        localdb::LocalDb old;
        old.open(QDir(folder.path()).filePath(LocalFileName));
        old.exec("create table ddtable (ddid text not null, cpid text not null, gj real default 0, "
                 "bds integer default 0, bs integer default 0, zps integer default 0, cps integer default 0, "
                 "bfs integer default 0, xj real default 0, bz text, xxrq date, dj real default 0, "
                 "gx text not null, primary key (ddid, gx, cpid))");
        old.exec("insert into ddtable (ddid, cpid, gj, gx) values ('A1', 'P1', 0.8, '电镀')");
    }
    PieceReportStore kept;
    kept.open(folder.path());
    const auto lines = kept.lines("A1", "电镀");
    ASSERT_EQ(lines.size(), 1u);
    // A line without a copied rate is treated as changed, so its 0.8 is written.
    EXPECT_EQ(kept.submitRates(office.data.IBTransaction3, "A1", "电镀", lines).submitted, 1);
    EXPECT_DOUBLE_EQ(serverRate("A1:P1", "电镀"), 0.8);
}

TEST_F(PieceReportStoreTest, DeletesOneProcessOrTheWholeOrder) {
    store.copyFromServer(office.data.IBTransaction3, "A1", "电镀");
    store.copyFromServer(office.data.IBTransaction3, "A1", "抛光");
    store.copyFromServer(office.data.IBTransaction3, "A10", "电镀");
    // false removes only that process of the order; true below removes every process of A1 and
    // leaves A10.
    store.remove("A1", "抛光", false);
    EXPECT_TRUE(store.lines("A1", "抛光").empty());
    EXPECT_EQ(store.lines("A1", "电镀").size(), 2u);
    store.copyFromServer(office.data.IBTransaction3, "A1", "抛光");
    store.remove("A1", "电镀", true);
    EXPECT_TRUE(store.lines("A1", "电镀").empty());
    EXPECT_TRUE(store.lines("A1", "抛光").empty());
    EXPECT_EQ(store.lines("A10", "电镀").size(), 1u);
}

TEST(PieceReportFormulaTest, SubtotalsByTheFormula) {
    PieceLine line;
    line.ddid = "A1";
    line.cpid = "P1";
    line.gj = 0.5;
    line.zps = 98;
    line.bds = 100;
    line.dj = 2;
    line.xj = 7;
    QStringList invalid;
    QStringList priced;
    // The first callback fetches a product price by order and code; the second collects tokens the
    // formula cannot use.
    FormulaContext context{[&](const QString& order, const QString& code) {
                               priced << order + ":" + code;
                               return 1.25;
                           },
                           [&](const QString& token) { invalid << token; }};
    struct Case {
        const char* formula;
        double dj;
        double expected;
        QStringList invalid;
        bool priceFetched;
    };
    // With gj 0.5, bds 100 and zps 98: 列2*列5 = 49, (100 - 98) * 0.5 = 1. Invalid tokens and bare
    // numbers count as 0, so "+3" adds nothing. 列11 reads dj, 2. 产品单价 uses dj when it is 2 (2 * 98
    // = 196), but fetches 1.25 when dj is 0 or 0.004, giving 1.25 * 98 = 122.5.
    const Case cases[] = {
        {"列2*列5", 2, 49, {}, false},
        {"列2*列5+3", 2, 49, {"3"}, false},
        {"(列3 - 列5) * 列2", 2, 1, {}, false},
        {"列1+列11", 2, 2, {"列1"}, false},
        {"列11+列1", 2, 2, {"列1"}, false},
        {"产品单价*列5", 0, 122.5, {}, true},
        {"产品单价*列5", 0.004, 122.5, {}, true},
        {"产品单价*列5", 2, 196, {}, false},
        {"列9+列10", 2, 0, {"列9", "列10"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        invalid.clear();
        priced.clear();
        // dj is reset each case because a fetched price is written back into the line.
        line.dj = c.dj;
        EXPECT_NEAR(EvalSubtotalFormula(QString::fromUtf8(c.formula), line, context), c.expected, 1e-9);
        EXPECT_EQ(invalid, c.invalid);
        EXPECT_EQ(priced.size(), c.priceFetched ? 1 : 0);
        if (c.priceFetched)
            EXPECT_DOUBLE_EQ(line.dj, 1.25) << "the fetched price is kept in the line";
    }
    // Each token is replaced where it stands, once.
    EXPECT_EQ(ReplaceFormulaTokens("列1+列11", [](const QString& t) { return t == "列1" ? "0" : "5"; }),
              "0+5");
    // The rate follows an edit.
    line.gj = 1;
    // With gj now 1: 1 * 98 = 98, so the formula reads the line's current rate.
    EXPECT_DOUBLE_EQ(EvalSubtotalFormula("列2*列5", line, context), 98);
    try {
        // 列8 is refused as a circular reference by throwing FormulaError instead of yielding a
        // value.
        EvalSubtotalFormula("列2*列8", line, context);
        ADD_FAILURE() << "列8 must raise";
    } catch (const FormulaError& error) {
        EXPECT_EQ(error.text(), "不能引用“列8”，错误的循环引用。");
    }
}

TEST(PieceReportFormulaTest, AProcessNameThatLeadsElsewhereNamesNoFormulaFile) {
    // A plain name becomes "<folder>/<name>.txt"; separators, names starting with "..", a newline
    // or an empty name give an empty path.
    EXPECT_EQ(FormulaFilePath("/office", "电镀"), "/office/电镀.txt");
    for (const QString& name :
         {QString("a/b"), QString("a\\b"), QString(".."), QString("..x"), QString("a\nb"), QString()})
        EXPECT_TRUE(FormulaFilePath("/office", name).isEmpty()) << name.toStdString();
}

} // namespace
