/*
 * Tests PartsIssue, which issues parts from the ljckb stock table into ckckb issue records of a
 * TestOffice database. The fixture seeds stock rows with stock() and reads single values back.
 * Each test calls issueItem, issueAll, drawIssueNumber, updateStockRecord, withheldStock or
 * convertWithheld and then checks the stored rows. Shortage rows are deleted through ShortageStore
 * and GenericDeletes. Issue numbering is also tested across two processes: the parent test starts
 * this same test binary filtered to the child test, which draws numbers on a shared server
 * database and prints them for the parent to merge with its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "DbError.h"
#include "RecordColumns.h"
#include "Statement.h"
#include "StockSql.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/commands/GenericDeletes.h"
#include "picture/suppliers/ShortageStore.h"
#include "picture/warehouse/PartsIssue.h"
#include "picture/warehouse/ReceiptBooking.h"

using namespace picture;

namespace {

using stocksql::exec;

QVariant scalar(db::Attachment& database, const QString& sql, const QVariantMap& params = {}) {
    return stocksql::scalar(database, sql, params).value_or(QVariant());
}

// Stock records: id, code, colour, parts, blanks, price, withheld blanks, withheld parts.
void stock(db::Attachment& database, int id, const QString& code, const QVariant& colour, double shul,
           double mpshul, double danj = 2, double beiyong5 = 0, double beiyong6 = 0) {
    // zong is stored as shul times danj, so 10 parts at 2.5 start at 25. Class, subclass and
    // status are the same for every seeded record.
    exec(
        database,
        "insert into ljckb(id,pjbh,pjpm,kcdw,BLGDD,shul,mpSHUL,danj,zong,beiyong5,beiyong6,dalei,zilei,ztai) "
        "values(:id,:p,'扣子','个',:c,:s,:m,:d,:z,:b5,:b6,'配件','扣','在库')",
        {{"id", id},
         {"p", code},
         {"c", colour},
         {"s", shul},
         {"m", mpshul},
         {"d", danj},
         {"z", shul * danj},
         {"b5", beiyong5},
         {"b6", beiyong6}});
}

class PartsIssueTest : public ::testing::Test {
protected:
    // issue is constructed over database before this open runs; it is only called afterwards, from
    // the tests.
    void SetUp() override { database.open(office.mainParams()); }

    // Number, date and names are fixed so that expected columns such as ckdh and ckrq can be
    // literals. kind defaults to QualifiedParts, and Blanks selects the other stock kind.
    IssueHeader header(int kind = QualifiedParts) const {
        IssueHeader h;
        h.number = QStringLiteral("202603050001");
        h.stockKind = kind;
        h.applicant = QStringLiteral("李四");
        h.userName = QStringLiteral("张三");
        h.remark = QStringLiteral("样品");
        h.date = QDate(2026, 3, 5);
        return h;
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        return scalar(database, sql, params);
    }
    double number(const QString& sql, const QVariantMap& params = {}) {
        return value(sql, params).toDouble();
    }
    int count(const QString& sql) { return value(sql).toInt(); }

    TestOffice office;
    db::Attachment database;
    PartsIssue issue{database};
};

TEST(StockOutItemsText, ItemsInOrderWithAndWithoutColour) {
    // Items are split at '@' and the quantity follows '^'. The trailing '@' adds no empty item,
    // hence three.
    const QList<IssueItem> items = parseStockOutItems(QStringLiteral("A1;红^3@B2;^0.5@C3^1@"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].code, "A1");
    EXPECT_EQ(items[0].colour, QStringLiteral("红"));
    EXPECT_EQ(items[0].quantity, "3");
    EXPECT_EQ(items[1].code, "B2");
    EXPECT_EQ(items[1].colour, "");
    EXPECT_EQ(items[1].quantity, "0.5");
    // Without ";" the text is the code, with no colour.
    EXPECT_EQ(items[2].code, "C3");
    EXPECT_EQ(items[2].colour, "");
    EXPECT_TRUE(parseStockOutItems({}).isEmpty());
}

// The thresholds around the stock: a request up to 0.005 above takes the whole stock, more is
// refused with the shortage named; the record goes when nothing of either kind is left.
TEST_F(PartsIssueTest, RequestsAroundTheStockQuantity) {
    stock(database, 1, "P1", "", 3, 0);
    stock(database, 2, "P2", "", 3, 0);
    // 3.006 is 0.006 above the stock of 3, past the 0.005 allowance, so the shortage equals that
    // excess and record 2 keeps its 3.
    ItemOutcome refused = issue.issueItem(header(), {"P2", "", "3.006"});
    EXPECT_EQ(refused.kind, ItemOutcome::Kind::Shortage);
    EXPECT_NEAR(refused.shortage, 0.006, 1e-9);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("库存数量不足，欠：0.006")))
        << refused.message.toStdString();
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=2"), 3);

    // 3.004 is within the allowance. The issue row keeps the requested 3.004, sysl is 0 rather
    // than -0.004, and with no blanks left the stock record is removed.
    EXPECT_EQ(issue.issueItem(header(), {"P1", "", "3.004"}).kind, ItemOutcome::Kind::Issued);
    EXPECT_EQ(count("select count(*) from ljckb where id=1"), 0) << "the empty record is deleted";
    EXPECT_DOUBLE_EQ(number("select cksl from ckckb where ckcpbh='P1'"), 3.004);
    EXPECT_DOUBLE_EQ(number("select sysl from ckckb where ckcpbh='P1'"), 0);
    // The refused P2 request wrote no issue row.
    EXPECT_EQ(count("select count(*) from ckckb"), 1);
}

// The issue record holds what the stock record and the issue say.
TEST_F(PartsIssueTest, IssueRecordHoldsTheStockRecordsValues) {
    stock(database, 1, "P1", QStringLiteral("红"), 10, 0, 2.5);
    // The record of 10 parts at 2.5 loses 4, leaving 6 parts worth 15, which the last two checks
    // read once the reading transaction is committed.
    ASSERT_EQ(issue.issueItem(header(), {"P1", QStringLiteral("红"), "4"}).kind, ItemOutcome::Kind::Issued);
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    db::Statement row(transaction, "select ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,sfsh,shz,sysl,slbm,"
                                   "lldh,yclldh,ckbz,leib,zlei from ckckb");
    row.execute();
    ASSERT_TRUE(row.next());
    // The values follow the select's column order. They include the issued 4 and the stock price
    // 2.5, the amount 10 (4 × 2.5), the remaining 6, the user name as ckz, the applicant as slbm,
    // the remark as ckbz, and the stock record's class and subclass.
    const QVariantList expected{"202603050001",
                                "P1",
                                QStringLiteral("扣子"),
                                QDate(2026, 3, 5),
                                4.0,
                                QStringLiteral("个"),
                                2.5,
                                10.0,
                                QStringLiteral("张三"),
                                "ss",
                                "ss",
                                6.0,
                                QStringLiteral("李四"),
                                "kkk",
                                "p",
                                QStringLiteral("样品"),
                                QStringLiteral("配件"),
                                QStringLiteral("扣")};
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant got = row.value(i);
        // Doubles are compared as numbers and everything else as trimmed text, so trailing blanks
        // in a stored text don't fail the match.
        if (expected[i].typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), expected[i].toDouble()) << "column " << i;
        else
            EXPECT_EQ(got.toString().trimmed(), expected[i].toString().trimmed()) << "column " << i;
    }
    row.close();
    transaction.commit();
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=1"), 6);
    EXPECT_DOUBLE_EQ(number("select zong from ljckb where id=1"), 15);
}

// Blanks and parts of one record: issuing all of one kind keeps the record for the other, and
// the withheld quantity of the issued kind falls with it, never below 0.
TEST_F(PartsIssueTest, KindsOfOneRecordAndTheirWithheldQuantities) {
    // In stock()'s argument order: 4 parts, 5 blanks, price 2, 3 withheld blanks, 1 withheld part.
    stock(database, 1, "P1", "", 4, 5, 2, 3, 1);
    ASSERT_EQ(issue.issueItem(header(), {"P1", "", "4"}).kind, ItemOutcome::Kind::Issued);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=1"), 0);
    EXPECT_DOUBLE_EQ(number("select mpshul from ljckb where id=1"), 5);
    // 1 withheld part minus 4 issued would be -3; it stops at 0.
    EXPECT_DOUBLE_EQ(number("select beiyong6 from ljckb where id=1"), 0);

    // Issuing all 5 blanks leaves neither kind, so the record goes, and the blank issue's row
    // carries its own yclldh value.
    ASSERT_EQ(issue.issueItem(header(Blanks), {"P1", "", "5"}).kind, ItemOutcome::Kind::Issued);
    EXPECT_EQ(count("select count(*) from ljckb where id=1"), 0);
    EXPECT_EQ(value("select yclldh from ckckb where ckcpbh='P1' and cksl=5").toString(), "m");

    stock(database, 2, "P2", "", 1, 8, 2, 3, 0);
    ASSERT_EQ(issue.issueItem(header(Blanks), {"P2", "", "5"}).kind, ItemOutcome::Kind::Issued);
    // 3 withheld blanks minus 5 issued stops at 0, blanks fall from 8 to 3, and the single part is
    // untouched because only blanks were issued.
    EXPECT_DOUBLE_EQ(number("select beiyong5 from ljckb where id=2"), 0) << "3 withheld, 5 issued";
    EXPECT_DOUBLE_EQ(number("select mpshul from ljckb where id=2"), 3);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=2"), 1);
}

// Colourless stock is stored with the empty colour (older data with null): an item without a
// colour finds both; an item of a colour finds only that colour.
TEST_F(PartsIssueTest, ColourlessStockIsFoundWhetherEmptyOrNull) {
    stock(database, 1, "P1", "", 5, 0);
    // A null colour, the older form of colourless stock.
    stock(database, 2, "P2", QVariant(), 5, 0);
    stock(database, 3, "P3", QStringLiteral("红"), 5, 0);
    EXPECT_EQ(issue.issueItem(header(), {"P1", "", "1"}).kind, ItemOutcome::Kind::Issued);
    EXPECT_EQ(issue.issueItem(header(), {"P2", "", "1"}).kind, ItemOutcome::Kind::Issued);
    // P3 exists only in one colour, so neither a colourless request nor a request in another
    // colour finds stock.
    EXPECT_EQ(issue.issueItem(header(), {"P3", "", "1"}).kind, ItemOutcome::Kind::Shortage);
    EXPECT_EQ(issue.issueItem(header(), {"P3", QStringLiteral("蓝"), "1"}).kind, ItemOutcome::Kind::Shortage);
    // P1 and P2 lost 1 each and P3 kept its 5, giving 4 + 4 + 5.
    EXPECT_DOUBLE_EQ(number("select sum(shul) from ljckb"), 4 + 4 + 5);
}

// A multi-item issue: refused items are named in the one closing notice, which counts the
// booked ones; an empty applicant books nothing.
TEST_F(PartsIssueTest, MultiItemIssueCountsBookedItemsAndNamesRefusals) {
    stock(database, 1, "P1", "", 5, 0);
    stock(database, 2, "P2", "", 1, 0);
    stock(database, 3, "P3", QStringLiteral("红"), 5, 0);
    // P1 takes 2 of its 5, P2 asks 3 of its 1 (short by 2), P4 asks 0 and has no stock, and P3 in
    // its colour takes 1. That is two booked and two refused.
    const QList<IssueItem> items = parseStockOutItems(QStringLiteral("P1;^2@P2;^3@P4;^0@P3;红^1@"));
    const IssueSummary summary = issue.issueAll(header(), items);
    EXPECT_EQ(summary.booked, 2);
    ASSERT_EQ(summary.refusals.size(), 2);
    const QString notice = summary.notice();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("出库完毕！本单出库：2 款。"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("配件P2：库存数量不足，欠：2"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("配件P4出库数量为零"))) << notice.toStdString();
    EXPECT_EQ(count("select count(*) from ckckb"), 2);

    IssueHeader nobody = header();
    nobody.applicant.clear();
    // With the applicant cleared nothing is booked: no new issue row, and P1 still holds 3 after
    // the earlier issue of 2.
    const IssueSummary none = issue.issueAll(nobody, parseStockOutItems(QStringLiteral("P1;^1@")));
    EXPECT_EQ(none.booked, 0);
    EXPECT_EQ(count("select count(*) from ckckb"), 2);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=1"), 3);
}

// A failure in the middle of an item (its issue record refused after the stock record was
// changed) leaves that item as it was; the items before stay issued and the issue stops.
TEST_F(PartsIssueTest, FailureInsideAnItemUndoesThatItemOnly) {
    stock(database, 1, "P1", "", 5, 0);
    // BAD also holds 2 blanks and 4 withheld parts. Issuing 2 would lower the withheld quantity,
    // so the unchanged 4 below shows the item was rolled back.
    stock(database, 2, "BAD", "", 5, 2, 2, 0, 4);
    stock(database, 3, "P3", "", 5, 0);
    // The trigger fails the ckckb insert for BAD after its stock record has been changed, so only
    // undoing that item restores the record.
    exec(database, "create exception issue_refused 'refused'");
    exec(database, "create trigger ckckb_refuse for ckckb active after insert position 0 as begin "
                   "if (new.ckcpbh = 'BAD') then exception issue_refused; end");
    const IssueSummary summary =
        issue.issueAll(header(), parseStockOutItems(QStringLiteral("P1;^1@BAD;^2@P3;^1@")));
    // P1 is booked before the failure, and P3 after it is not attempted, so its stock stays 5.
    EXPECT_EQ(summary.booked, 1);
    EXPECT_FALSE(summary.failure.isEmpty());
    EXPECT_TRUE(summary.notice().contains(QStringLiteral("本单出库：1 款")))
        << summary.notice().toStdString();
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=1"), 4);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=2"), 5);
    EXPECT_DOUBLE_EQ(number("select beiyong6 from ljckb where id=2"), 4);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=3"), 5);
    EXPECT_EQ(count("select count(*) from ckckb"), 1);
}

// An issue takes its number with its first booked item: an issue refused whole, or failing in its
// first item, uses none, and the items of one issue share theirs.
TEST_F(PartsIssueTest, AnIssueTakesItsNumberWhenItBooksItsFirstItem) {
    stock(database, 1, "P1", "", 5, 0);
    stock(database, 2, "P2", "", 1, 0);
    stock(database, 3, "BAD", "", 5, 0);
    exec(database, "create exception issue_refused 'refused'");
    exec(database, "create trigger ckckb_refuse for ckckb active after insert position 0 as begin "
                   "if (new.ckcpbh = 'BAD') then exception issue_refused; end");
    IssueHeader unnumbered = header();
    // With no number given, issueAll draws one when it first books an item and reports it in the
    // summary.
    unnumbered.number.clear();

    // P2 holds only 1, so a request of 3 is refused whole and draws no number. BAD fails on its
    // first insert and draws none either.
    EXPECT_EQ(issue.issueAll(unnumbered, parseStockOutItems(QStringLiteral("P2;^3@"))).number, QString());
    EXPECT_EQ(issue.issueAll(unnumbered, parseStockOutItems(QStringLiteral("BAD;^1@"))).number, QString());
    // The first P2 request is refused; P1 and the second P2 request book under the day's first
    // number, which shows the two failed issues before it used none.
    const IssueSummary first =
        issue.issueAll(unnumbered, parseStockOutItems(QStringLiteral("P2;^3@P1;^1@P2;^1@")));
    EXPECT_EQ(first.booked, 2);
    EXPECT_EQ(first.number, "202603050001");
    EXPECT_EQ(count("select count(*) from ckckb where ckdh='202603050001'"), 2);
    // The next issue draws the following number of the day.
    EXPECT_EQ(issue.issueAll(unnumbered, parseStockOutItems(QStringLiteral("P1;^1@"))).number,
              "202603050002");
    EXPECT_EQ(count("select count(*) from ckckb"), 3);
}

TEST_F(PartsIssueTest, IssueNumbersOfADayStartAfterItsIssues) {
    const QDate day(2026, 3, 5);
    // On a day with no slips the counter starts at 0001 and each draw moves it on by one.
    EXPECT_EQ(issue.drawIssueNumber(day), "202603050001");
    EXPECT_EQ(issue.drawIssueNumber(day), "202603050002");
    // The next day already has slips 0001 and 0002, so its first draw gives 0003.
    exec(database, "insert into ckckb(ckdh,ckrq) values('202603060001',:d)", {{"d", day.addDays(1)}});
    exec(database, "insert into ckckb(ckdh,ckrq) values('202603060002',:d)", {{"d", day.addDays(1)}});
    EXPECT_EQ(issue.drawIssueNumber(day.addDays(1)), "202603060003");
}

// Slips written before the day's counter knew the day count once per number, whatever items they
// hold; the day before counts not at all.
TEST_F(PartsIssueTest, IssueNumbersFollowTheSlipsOfTheDayFoundBeforeTheCounter) {
    const QDate day(2024, 3, 9);
    // Two rows share slip 0001 and one row holds 0002, which makes two distinct numbers, so the
    // next is 0003. The previous day's slip is ignored.
    for (const char* part : {"A", "B"})
        exec(database, "insert into ckckb(ckdh,ckcpbh,ckrq) values('202403090001',:p,:d)",
             {{"p", part}, {"d", day}});
    exec(database, "insert into ckckb(ckdh,ckrq) values('202403090002',:d)", {{"d", day}});
    exec(database, "insert into ckckb(ckdh,ckrq) values('202403080001',:d)", {{"d", day.addDays(-1)}});
    EXPECT_EQ(issue.drawIssueNumber(day), "202403090003");
    EXPECT_EQ(issue.drawIssueNumber(day), "202403090004");
    // The following day has no slips, so it starts at 0001.
    EXPECT_EQ(issue.drawIssueNumber(day.addDays(1)), "202403100001");
}

TEST_F(PartsIssueTest, BookingAnIssueLowersTheWithheldQuantitiesNeverBelowZero) {
    stock(database, 1, "P", QVariant(), 10, 4, 2, 3, 8);
    stock(database, 2, "Q", QVariant(), 10, 4, 2, 1, 2);
    db::Transaction transaction(database);
    // updateStockRecord works inside the caller's transaction; run commits it after the lambda, so
    // the reads below see both records.
    transaction.run(
        [&] {
            for (int id : {1, 2})
                PartsIssue::updateStockRecord(transaction, id, 2.0, 5.0, 1.0);
        },
        db::Transaction::End::Commit);
    const char* columns[] = {"shul", "zong", "mpshul", "beiyong5", "beiyong6"};
    // Both records lose 5 parts and end with 1 blank, and zong is recomputed as 5 parts at price 2
    // = 10. Withheld blanks go from 3 and from 1 to 0; withheld parts go from 8 to 3, and from 2
    // to 0 rather than -3.
    const double expected[2][5] = {{5, 10, 1, 0, 3}, {5, 10, 1, 0, 0}};
    for (int id = 1; id <= 2; ++id)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(
                number(QString("select %1 from ljckb where id=:id").arg(columns[c]), {{"id", id}}),
                expected[id - 1][c])
                << "record " << id << " " << columns[c];
}

// The withheld-stock conversion: by the record's id; a deduction that is no number or exceeds
// the withheld or stock quantity is refused by name and nothing is converted.
TEST_F(PartsIssueTest, WithheldConversion) {
    // P1 in one colour has 10 parts and 4 withheld, P1 with a null colour has 3 and 2, and P2 has
    // 1 part and 5 withheld: 11 withheld in all.
    stock(database, 1, "P1", QStringLiteral("红"), 10, 0, 2, 0, 4);
    stock(database, 2, "P1", QVariant(), 3, 0, 2, 0, 2);
    stock(database, 3, "P2", "", 1, 0, 2, 0, 5);
    const QList<WithheldRow> rows = issue.withheldStock();
    ASSERT_EQ(rows.size(), 3);
    struct Case {
        const char* p1;
        const char* p1null;
        const char* p2;
        const char* refusal; // part of the message, or empty for none
    };
    // In each refused case one row is wrong: text that is no number for the coloured P1, 5 above
    // its 4 withheld, or 2 above P2's single part in stock. The sum check shows no other row of
    // the same call was converted.
    const Case refused[] = {{"abc", "0", "0", "P1 红"}, {"5", "0", "", "预扣值"}, {"0", "", "2", "库存数"}};
    for (const Case& c : refused) {
        const std::optional<QString> message =
            issue.convertWithheld({{rows[0], c.p1}, {rows[1], c.p1null}, {rows[2], c.p2}});
        ASSERT_TRUE(message.has_value()) << c.refusal;
        EXPECT_TRUE(message->contains(QString::fromUtf8(c.refusal))) << message->toStdString();
        EXPECT_DOUBLE_EQ(number("select sum(beiyong6) from ljckb"), 11);
    }
    // Converting 3 from the coloured P1 leaves 1 withheld and 7 parts worth 14 at price 2. The
    // null-colour record loses 2 of each, and a deduction of 0 leaves P2 as it was. A conversion
    // writes no issue row.
    EXPECT_FALSE(issue.convertWithheld({{rows[0], "3"}, {rows[1], "2"}, {rows[2], "0"}}).has_value());
    EXPECT_DOUBLE_EQ(number("select beiyong6 from ljckb where id=1"), 1);
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=1"), 7);
    EXPECT_DOUBLE_EQ(number("select zong from ljckb where id=1"), 14);
    EXPECT_DOUBLE_EQ(number("select beiyong6 from ljckb where id=2"), 0) << "the null colour is found by id";
    EXPECT_DOUBLE_EQ(number("select shul from ljckb where id=2"), 1);
    EXPECT_DOUBLE_EQ(number("select beiyong6 from ljckb where id=3"), 5);
    EXPECT_EQ(count("select count(*) from ckckb"), 0);
}

TEST_F(PartsIssueTest, ShortageListDeletesOneOrAll) {
    for (const char* part : {"P1", "P1", "P2", "P3"})
        exec(database, "insert into qlbiao(ljbh) values(:p)", {{"p", part}});
    // The rows as a list shows them.
    const auto listed = [&](const QString& where) {
        QList<QVariantMap> rows;
        // Each listing reads in its own transaction, committed before the delete uses the listed
        // rows.
        db::Transaction read(database);
        read.start();
        db::Statement row(read, "select id,ljbh,ljmc,qlsl,djrq,bz from qlbiao " + where);
        row.execute();
        while (row.next())
            rows << rowValues(row);
        read.commit();
        return rows;
    };
    // Removing the two listed P1 rows leaves the P2 and P3 rows.
    ShortageStore(database).remove(listed("where ljbh='P1'"));
    EXPECT_EQ(count("select count(*) from qlbiao"), 2);
    // An empty where lists every remaining row, and the generic delete removes them all.
    GenericDeletes(database).deleteShortages(listed({}));
    EXPECT_EQ(count("select count(*) from qlbiao"), 0);
}

// Databases on the server live in a folder the server can write.
QString serverDatabasePath(const QString& name) {
    // One folder serves the whole run. It is opened to other users so that a server process not
    // running as this user can create and write the database file.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return dir.path() + "/" + name;
}

// Each process draws this many, so together they must produce twice as many distinct numbers.
constexpr int NumbersPerProcess = 30;

// Draws for one fixed day through a fresh PartsIssue on the given connection.
QStringList drawMany(db::Attachment& database) {
    PartsIssue issue(database);
    QStringList numbers;
    for (int i = 0; i < NumbersPerProcess; ++i)
        numbers.append(issue.drawIssueNumber(QDate(2026, 3, 5)));
    return numbers;
}

// Two workstations drawing issue numbers at the same moment never get the same one.
TEST(IssueNumberServer, TwoProcessesDrawDifferentNumbers) {
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    const QString file = serverDatabasePath("issues.fdb");
    const db::ConnectionParams params = TestOffice::serverParams(file);
    // A fresh main database is created on the server for this run, and both processes open it.
    dbsetup::createDatabase(params, dbsetup::Kind::Main, sourceSchemaFolder());
    db::Attachment database;
    database.open(params);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable tells the child test which database to open; without it the child skips.
    environment.insert("OMRANE_ISSUE_CHILD_DATABASE", file);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same test executable, run only for IssueNumberServerChild.DrawsBeside.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=IssueNumberServerChild.DrawsBeside"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // Polls every 2 ms until SLIPCOUNTER holds a row, 60 s have passed or the child has stopped,
    // so the parent's own draws start once the child has begun.
    while (scalar(database, "select count(*) from SLIPCOUNTER").toInt() == 0 && waited.elapsed() < 60000 &&
           child.state() == QProcess::Running)
        QThread::msleep(2);
    const QStringList mine = drawMany(database);
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child prints its numbers comma-separated after the 8-character NUMBERS: marker. Other
    // output is merged around it, so only the rest of that line is split.
    const qsizetype listed = output.indexOf("NUMBERS:");
    ASSERT_GE(listed, 0) << output.toStdString();
    const QStringList theirs =
        output.mid(listed + 8).section('\n', 0, 0).trimmed().split(',', Qt::SkipEmptyParts);
    ASSERT_EQ(theirs.size(), NumbersPerProcess) << output.toStdString();
    QSet<QString> all(mine.cbegin(), mine.cend());
    for (const QString& number : theirs)
        all.insert(number);
    // 60 distinct values mean no number went to both processes. The first and the sixtieth number
    // of the day must both be among them.
    EXPECT_EQ(all.size(), 2 * NumbersPerProcess);
    EXPECT_TRUE(all.contains("202603050001"));
    // arg pads 60 to four digits with zeros, giving 202603050060.
    EXPECT_TRUE(all.contains(QStringLiteral("20260305%1").arg(2 * NumbersPerProcess, 4, 10, QChar('0'))));
}

TEST(IssueNumberServerChild, DrawsBeside) {
    // Only the parent sets this variable, so a plain run of the suite skips this test.
    const QString path = qEnvironmentVariable("OMRANE_ISSUE_CHILD_DATABASE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by IssueNumberServer.TwoProcessesDrawDifferentNumbers";
    db::Attachment database;
    database.open(TestOffice::serverParams(path));
    const QStringList numbers = drawMany(database);
    // Printed and flushed so the marker line is in the merged output the parent reads after the
    // child exits.
    printf("NUMBERS:%s\n", numbers.join(',').toUtf8().constData());
    fflush(stdout);
}

} // namespace
