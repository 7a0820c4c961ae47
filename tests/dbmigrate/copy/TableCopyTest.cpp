/*
 * Tests the table copy from an old-layout database into the main database, starting with the
 * insert statement built for each table. Each fixture test builds an old-layout source and a main
 * target in a test office, then fills both through plain Connections. It runs copyTable on the
 * MigrationDatabase transactions and checks the target through a connection of its own. The
 * fixture opens source and target in SetUp, after its members have created the source. Tests that
 * change a layout reopen the side they changed so the copy sees the new columns. A last test
 * repeats a copy between databases on a server, and skips when none is configured.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "DatabaseSetup.h"
#include "OldLayout.h"
#include "TestOffice.h"
#include "dbmigrate/copy/InsertStatement.h"
#include "dbmigrate/copy/MigrationDatabase.h"
#include "dbmigrate/copy/TableCopy.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>

using namespace dbmigrate;
using oldlayout::Connection;

namespace {

// Products get their ID from GEN_ID(NEWID,1) as an extra last column. Lines swap their ID for a
// lookup on the product code, so the source's CPBH is bound twice. For PJYYB that gives
// parameterColumns {1, 1, 2}: :kk0 and :kk1 both take source column 1. Quoted names double any
// embedded double quote.
TEST(BuildInsertStatementTest, EachTableGetsItsRule) {
    struct Case {
        QString table;
        QStringList columns;
        QString sql;
        std::vector<int> parameterColumns;
        // When given, the target's columns decide the picture column. TUPIAN is written as
        // BEIYONG1 only where the target has BEIYONG1 and no TUPIAN (LJCKB); with TUPIAN present
        // it stays TUPIAN (TUPIANB, OLDPIC).
        QStringList targetColumns = {};
    };
    const Case cases[] = {
        {"BOMBIAO",
         {"CPBH", "MINGC"},
         R"(insert into "BOMBIAO"("CPBH","MINGC","ID") values(:kk0,:kk1,GEN_ID(NEWID,1)))",
         {0, 1}},
        {"PJYYB",
         {"ID", "CPBH", "PJBH"},
         R"(insert into "PJYYB"("ID","CPBH","PJBH") values((select id from bombiao where cpbh=:kk0),:kk1,:kk2))",
         {1, 1, 2}},
        {"GYYYB",
         {"ID", "CPBH"},
         R"(insert into "GYYYB"("ID","CPBH") values((select id from bombiao where cpbh=:kk0),:kk1))",
         {1, 1}},
        // An older target keeps the picture in BEIYONG1; one of today's layout names it TUPIAN.
        {"LJCKB",
         {"PJBH", "TUPIAN"},
         R"(insert into "LJCKB"("PJBH","BEIYONG1") values(:kk0,:kk1))",
         {0, 1},
         {"PJBH", "BEIYONG1"}},
        {"TUPIANB",
         {"BIANH", "TUPIAN"},
         R"(insert into "TUPIANB"("BIANH","TUPIAN") values(:kk0,:kk1))",
         {0, 1},
         {"BIANH", "TUPIAN"}},
        {"OLDPIC",
         {"BH", "TUPIAN"},
         R"(insert into "OLDPIC"("BH","TUPIAN") values(:kk0,:kk1))",
         {0, 1},
         {"BH", "TUPIAN", "BEIYONG1"}},
        // A name read from a database stays a name, whatever it holds.
        {"A\"B",
         {"X\"); drop table y; --"},
         R"(insert into "A""B"("X""); drop table y; --") values(:kk0))",
         {0}},
    };
    for (const Case& c : cases) {
        // All cases share the same expectations, so the trace names the table in a failure.
        SCOPED_TRACE(c.table.toStdString());
        const InsertStatement insert = BuildInsertStatement(c.table, c.columns, c.targetColumns);
        EXPECT_EQ(insert.sql, c.sql);
        EXPECT_EQ(insert.parameterColumns, c.parameterColumns);
    }
}

class TableCopyTest : public ::testing::Test {
protected:
    // Runs after the member initialisers below, so the source database already exists when it is
    // opened here.
    void SetUp() override {
        source.open(sourceParams.database);
        target.open(office.path("main.fdb"));
    }

    // Copies under the fixture's transactions and returns the number of rows copied; with the
    // default progress nothing is reported.
    qint64 copy(const QString& table, const CopyProgress& progress = {}) {
        return copyTable(source.transaction(), target.transaction(), table, progress);
    }

    TestOffice office;
    db::ConnectionParams sourceParams = TestOffice::embeddedParams(office.path("old.fdb"));
    // The comma expression creates the source during member initialisation, before oldData
    // connects on the next line; the declaration order of sourceParams, sourceMade and oldData is
    // what makes this work.
    bool sourceMade = (oldlayout::createSource(sourceParams), true);
    Connection oldData{sourceParams};
    Connection newData{office.mainParams()};
    // Left closed until SetUp, which needs the source created above.
    MigrationDatabase source, target;
};

TEST_F(TableCopyTest, ProductsGetIdsFromTheGeneratorAndLinesTheirProductsNewIds) {
    oldData.exec("insert into BOMBIAO values('C1', '耳环', 1.5, '2024-03-01')");
    oldData.exec("insert into BOMBIAO values('C2', '项链', null, null)");
    oldData.exec("insert into PJYYB values(7, 'C2', 'P1', '珠子', 3)");
    oldData.exec("insert into PJYYB values(7, 'C1', 'P2', '扣', 1)");
    oldData.exec("insert into GYYYB values(7, 'C1', '电镀', 0.25)");
    // A step of 0 reads the generator's current value without advancing it, so the new IDs can be
    // compared with it.
    const qint64 before = newData.one("select gen_id(NEWID, 0) from rdb$database").toLongLong();

    EXPECT_EQ(copy("BOMBIAO"), 2);
    const QList<QVariantList> products =
        newData.rows("select cpbh, id, mingc, danj, jlsj from bombiao order by cpbh");
    ASSERT_EQ(products.size(), 2);
    // Ordered by cpbh, so index 0 is C1; its ID must come from the generator after `before`.
    EXPECT_GT(products[0][1].toLongLong(), before);
    EXPECT_NE(products[0][1], products[1][1]);
    EXPECT_EQ(products[0][2].toString(), "耳环");
    EXPECT_DOUBLE_EQ(products[0][3].toDouble(), 1.5);
    EXPECT_EQ(products[0][4].toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(products[1][3].isNull()); // null stays null, not the column's default
    EXPECT_TRUE(products[1][4].isNull());

    EXPECT_EQ(copy("PJYYB"), 2);
    EXPECT_EQ(copy("GYYYB"), 1);
    // Each joined line must carry its own product's new ID under the same code: 2 lines in PJYYB
    // and 1 in GYYYB.
    EXPECT_EQ(newData.count("pjyyb p join bombiao b on b.id = p.id and b.cpbh = p.cpbh"), 2);
    EXPECT_EQ(newData.count("gyyyb g join bombiao b on b.id = g.id and b.cpbh = g.cpbh"), 1);
    // No line keeps the source's ID 7, and every line gets a LINEID.
    EXPECT_EQ(newData.count("pjyyb where lineid is null or id = 7"), 0);
    EXPECT_EQ(newData.one("select pjmc from pjyyb where pjbh = 'P1'").toString(), "珠子");
}

TEST_F(TableCopyTest, ProductsWithAnIdOfTheirOwnAreRefused) {
    // Gives the source's products an ID of their own. The source is reopened so the copy sees the
    // new column, which must make it refuse the table rather than take the generator's IDs.
    Connection(sourceParams).script("ALTER TABLE BOMBIAO ADD id INTEGER; commit;");
    source.open(sourceParams.database);
    oldData.exec("insert into BOMBIAO(cpbh, id) values('C1', 5)");

    EXPECT_THROW(copy("BOMBIAO"), CopyRefused);
    EXPECT_EQ(newData.count("bombiao"), 0);
}

// The rows go into the table chosen on the target side when it takes the source's columns, and
// are refused before anything is written when it does not: never into a table of the source's
// name that was not chosen.
TEST_F(TableCopyTest, RowsGoIntoTheChosenTableOrNowhere) {
    Connection(sourceParams)
        .script("CREATE TABLE FUZUXINXI (name VARCHAR(32), text VARCHAR(60));"
                "CREATE TABLE SHEZHI (name VARCHAR(32), text VARCHAR(60)); commit;");
    source.open(sourceParams.database);
    oldData.exec("insert into FUZUXINXI(name, text) values('ckh', '甲')");
    oldData.exec("insert into SHEZHI(name, text) values('ckh', '乙')");
    const qint64 settings = newData.count("fuzuxinxi");

    // Settings into the issue records: the columns are not there.
    try {
        // The fourth argument names the target table. CKCKB lacks the source's columns, so the
        // copy must throw.
        copyTable(source.transaction(), target.transaction(), "FUZUXINXI", "CKCKB");
        ADD_FAILURE() << "copied into a table without the source's columns";
    } catch (const CopyRefused& refused) {
        EXPECT_TRUE(refused.message().contains("CKCKB")) << refused.message().toStdString();
        // The message names the chosen table and the missing column in upper case.
        EXPECT_TRUE(refused.message().contains("NAME")) << refused.message().toStdString();
    }
    // checkTargetTakes gives the same refusal without copying anything.
    EXPECT_THROW(checkTargetTakes(source.transaction(), target.transaction(), "FUZUXINXI", "CKCKB"),
                 CopyRefused);
    EXPECT_EQ(newData.count("ckckb"), 0);
    // Compared with the count taken before, so a fall-back into the table of the source's name
    // would show.
    EXPECT_EQ(newData.count("fuzuxinxi"), settings) << "nothing into the table of the source's name";

    // A table of another name whose columns the chosen one takes: into the chosen one.
    EXPECT_NO_THROW(checkTargetTakes(source.transaction(), target.transaction(), "SHEZHI", "FUZUXINXI"));
    EXPECT_EQ(copyTable(source.transaction(), target.transaction(), "SHEZHI", "FUZUXINXI"), 1);
    EXPECT_EQ(newData.count("fuzuxinxi where name = 'ckh' and text = '乙'"), 1);
    EXPECT_EQ(newData.count("fuzuxinxi"), settings + 1);
}

// A line whose product code finds no product, or two, stops the copy before any line is written.
TEST_F(TableCopyTest, LinesAreCopiedOnlyWhenEachCodeNamesOneProduct) {
    // Dropping the unique constraint lets two products share C2, so an ambiguous code can be
    // built.
    newData.exec("alter table bombiao drop constraint UQ_BOMBIAO_CPBH");
    newData.exec("insert into bombiao(id, cpbh) values(1, 'C1')");
    newData.exec("insert into bombiao(id, cpbh) values(2, 'C2')");
    newData.exec("insert into bombiao(id, cpbh) values(3, 'C2')");
    // Four lines: C1 finds one product, C9 none, C2 two, and a null code none.
    oldData.exec("insert into PJYYB values(0, 'C1', 'P1', null, 1)");
    oldData.exec("insert into PJYYB values(0, 'C9', 'P1', null, 1)");
    oldData.exec("insert into PJYYB values(0, 'C2', 'P1', null, 1)");
    oldData.exec("insert into PJYYB values(0, null, 'P1', null, 1)");

    try {
        copy("PJYYB");
        FAIL() << "the copy went on";
    } catch (const CopyRefused& refused) {
        EXPECT_TRUE(refused.message().contains("C9")) << refused.message().toStdString();
        // The message lists C9 and the null code, shown as (空), and puts C2 under the
        // many-products heading; C1 resolves, so it is not named.
        EXPECT_TRUE(refused.message().contains("有多个产品：C2")) << refused.message().toStdString();
        EXPECT_TRUE(refused.message().contains("(空)")) << refused.message().toStdString();
        EXPECT_FALSE(refused.message().contains("C1")) << refused.message().toStdString();
    }
    // The check runs before any insert, so not even C1's line is written.
    EXPECT_EQ(newData.count("pjyyb"), 0);
}

// 250 rows: the target commits after rows 99 and 199 and at the end, as a second connection sees.
TEST_F(TableCopyTest, TheTargetCommitsEveryHundredRows) {
    oldlayout::addStockRecords(oldData, 250);
    Connection watcher(office.mainParams());
    std::map<qint64, qint64> seen;
    // The watched rows bracket each commit. At 98 nothing is visible; at 99 the first commit shows
    // 99 rows; at 100 the pending row is still unseen.
    const std::set<qint64> watched{98, 99, 100, 199, 200, 250};

    EXPECT_EQ(copy("LJCKB",
                   [&](qint64 rows) {
                       if (watched.count(rows))
                           seen[rows] = watcher.count("ljckb");
                   }),
              250);
    EXPECT_EQ(seen,
              (std::map<qint64, qint64>{{98, 0}, {99, 99}, {100, 99}, {199, 199}, {200, 199}, {250, 199}}));
    EXPECT_EQ(watcher.count("ljckb"), 250);
}

TEST_F(TableCopyTest, AFailureKeepsTheRowsUpToTheLastCommit) {
    // 250 records, of which row 150 cannot be copied, as the error's row below shows.
    oldlayout::addStockRecords(oldData, 250, 150);

    try {
        copy("LJCKB");
        FAIL() << "the copy went on";
    } catch (const CopyError& error) {
        EXPECT_EQ(error.table(), "LJCKB");
        EXPECT_EQ(error.row(), 150);
        // The last commit before the failure came after row 99. Rows 100 to 149 are lost with the
        // rolled-back work.
        EXPECT_EQ(error.committed(), 99);
        EXPECT_TRUE(error.message().contains("第150行")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("已提交99行")) << error.message().toStdString();
    }
    EXPECT_EQ(newData.count("ljckb"), 99);
    // The records are numbered in order, so the 99 kept are the first ones, ending at P0099.
    EXPECT_EQ(newData.one("select max(pjbh) from ljckb").toString(), "P0099");
    // Both connections go on: the next copy works.
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    // A copy after the failure checks that neither transaction is left unusable.
    EXPECT_EQ(copy("BOMBIAO"), 1);
    EXPECT_EQ(newData.count("ljckb"), 99); // rows 100 to 149 were rolled back, not left pending
}

// The source fails to deliver row 250 (its computed column divides by zero there): the rows up to
// the last commit stay, and the row named is the one the source could not give.
TEST_F(TableCopyTest, ASourceFailingMidwayNamesItsRowAndKeepsTheCommittedRows) {
    oldlayout::addStockRecords(oldData, 400);
    // The computed column divides by zero where shul is 250, so the source fails while fetching
    // that row. The target gets a plain BROKEN column so that it still takes the source's columns.
    oldData.exec("alter table LJCKB add BROKEN computed by (1 / (cast(shul as integer) - 250))");
    newData.exec("alter table LJCKB add BROKEN integer");

    try {
        copy("LJCKB");
        FAIL() << "the copy went on";
    } catch (const CopyError& error) {
        EXPECT_EQ(error.row(), 250);
        // Commits came after rows 99 and 199, so 199 rows stay.
        EXPECT_EQ(error.committed(), 199);
        EXPECT_TRUE(error.message().contains("第250行")) << error.message().toStdString();
    }
    EXPECT_EQ(newData.count("ljckb"), 199);
    oldData.exec("insert into BOMBIAO(cpbh) values('C1')");
    EXPECT_EQ(copy("BOMBIAO"), 1);
}

// Copied stock records without a colour (null or empty) get their part's; records of the target
// that this copy did not write are left alone. TUPIAN lands in BEIYONG1.
TEST_F(TableCopyTest, StockRecordsGetTheirPartsColour) {
    // P1's part is gold and P2's part has no colour; P3 has no part.
    newData.exec("insert into ljxinxib(ljbh, yans) values('P1', '金色')");
    newData.exec("insert into ljxinxib(ljbh, yans) values('P2', null)");
    // A target record not written by this copy, with an empty colour; it must keep it.
    newData.exec("insert into ljckb(pjbh, BLGDD) values('P1', '')");
    oldData.exec("insert into LJCKB(pjbh, BLGDD, TUPIAN) values('P1', null, 41)");
    oldData.exec("insert into LJCKB(pjbh, BLGDD, TUPIAN) values('P1', '', 42)");
    oldData.exec("insert into LJCKB(pjbh, BLGDD, TUPIAN) values('P1', '银色', null)");
    oldData.exec("insert into LJCKB(pjbh, BLGDD) values('P2', null)");
    oldData.exec("insert into LJCKB(pjbh, BLGDD) values('P3', null)");

    EXPECT_EQ(copy("LJCKB"), 5);
    const QList<QVariantList> rows = newData.rows("select pjbh, BLGDD, beiyong1 from ljckb order by id");
    ASSERT_EQ(rows.size(), 6);
    // Ordered by id, the target's own record comes first and is unchanged.
    EXPECT_EQ(rows[0], (QVariantList{"P1", "", QVariant()}));
    // Null and empty colours on P1 take 金色, and the TUPIAN values 41 and 42 land in BEIYONG1.
    EXPECT_EQ(rows[1], (QVariantList{"P1", "金色", qint64(41)}));
    EXPECT_EQ(rows[2], (QVariantList{"P1", "金色", qint64(42)}));
    EXPECT_EQ(rows[3], (QVariantList{"P1", "银色", QVariant()}));
    // P2's part has a null colour and P3 has no part, so both get an empty string.
    EXPECT_EQ(rows[4], (QVariantList{"P2", "", QVariant()}));
    EXPECT_EQ(rows[5], (QVariantList{"P3", "", QVariant()}));
}

// An old source without the colour column: its records arrive coloured too.
TEST_F(TableCopyTest, StockRecordsWithoutAColourColumnGetTheirPartsColour) {
    // The source loses its colour column while the target keeps BLGDD. The source is reopened so
    // the copy reads its new layout.
    Connection(sourceParams).script("ALTER TABLE LJCKB DROP BLGDD; commit;");
    source.open(sourceParams.database);
    newData.exec("insert into ljxinxib(ljbh, yans) values('P1', '金色')");
    oldData.exec("insert into LJCKB(pjbh) values('P1')");
    oldData.exec("insert into LJCKB(pjbh) values('P9')");

    EXPECT_EQ(copy("LJCKB"), 2);
    // P1 gets its part's colour; P9 has no part and gets an empty string.
    EXPECT_EQ(newData.rows("select BLGDD from ljckb order by id"), (QList<QVariantList>{{"金色"}, {""}}));
}

// Values pass as they come: nulls, binary and text blobs, exact numerics, times, CHAR padding.
TEST_F(TableCopyTest, ValuesPassAsTheyCome) {
    // %1 lets the source call its binary blob TUPIAN and the target call it BEIYONG1, so the
    // picture mapping is tested on a table the target lacks TUPIAN in.
    const char* layout = "CREATE TABLE OLDPIC (bh CHAR(6), %1 BLOB SUB_TYPE 0, memo BLOB SUB_TYPE 1, "
                         "amount NUMERIC(18,4), t TIMESTAMP, flag BOOLEAN); commit;";
    Connection(sourceParams).script(QString(layout).arg("TUPIAN"));
    newData.script(QString(layout).arg("BEIYONG1"));
    source.open(sourceParams.database);
    // The target is reopened too, since OLDPIC was created in it after SetUp.
    target.open(office.path("main.fdb"));
    QByteArray picture(100000, '\0');
    // 7 is odd, so i * 7 cycles through every byte value, zero included, over the 100000 bytes.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    const QDateTime stamp(QDate(2025, 1, 31), QTime(23, 59, 58, 123));
    oldData.exec("insert into OLDPIC values(:a, :b, :c, :d, :e, :f)",
                 {"A1", picture, "备注：一二三", "12345678901234.5678", stamp, true});
    oldData.exec("insert into OLDPIC values(null, null, null, null, null, null)");
    // -0.0001 is the smallest step at scale 4; it checks the sign and the digits survive.
    oldData.exec("insert into OLDPIC(bh, amount) values('B', -0.0001)");

    EXPECT_EQ(copy("OLDPIC"), 3);
    const QList<QVariantList> rows = newData.rows("select bh, beiyong1, memo, cast(amount as varchar(30)), "
                                                  "t, flag from OLDPIC order by bh nulls first");
    ASSERT_EQ(rows.size(), 3);
    for (const QVariant& value : rows[0])
        EXPECT_TRUE(value.isNull());
    // CHAR(6) pads 'A1' with four spaces, and the padding is copied as it is.
    EXPECT_EQ(rows[1][0].toString(), "A1    ");
    EXPECT_EQ(rows[1][1].toByteArray(), picture);
    EXPECT_EQ(rows[1][2].toString(), "备注：一二三");
    EXPECT_EQ(rows[1][3].toString(), "12345678901234.5678");
    EXPECT_EQ(rows[1][4].toDateTime(), stamp);
    EXPECT_EQ(rows[1][5].toBool(), true);
    EXPECT_EQ(rows[2][3].toString(), "-0.0001");
}

// The same copy between two databases on a server.
TEST(TableCopyServerTest, CopiesBetweenDatabasesOnAServer) {
    // An empty server address means no server is configured.
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    TestOffice office;
    QTemporaryDir folder;
    // The server process writes the database files, whatever user it runs as.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const db::ConnectionParams sourceParams = TestOffice::serverParams(folder.filePath("old.fdb"));
    const db::ConnectionParams targetParams = TestOffice::serverParams(folder.filePath("new.fdb"));
    oldlayout::createSource(sourceParams);
    // The target is created as a main database from the schema folder, rather than opened from the
    // office.
    dbsetup::createDatabase(targetParams, dbsetup::Kind::Main, sourceSchemaFolder());
    {
        Connection oldData(sourceParams);
        oldData.exec("insert into BOMBIAO(cpbh, mingc) values('C1', '手链')");
        oldData.exec("insert into PJYYB values(0, 'C1', 'P1', '链', 2)");
        oldlayout::addStockRecords(oldData, 120);
    }
    QFile ini(office.path("omrane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The administrator password goes into the office's omrane.ini under DbMigrate before the
    // MigrationDatabase objects below are opened.
    ini.write(("[DbMigrate]\nAdminPassword=" + TestOffice::serverPassword() + "\n").toUtf8());
    ini.close();

    MigrationDatabase source, target;
    source.open(sourceParams.database);
    target.open(targetParams.database);
    // The tables are copied in order: products first, so that PJYYB's code lookup finds C1's new
    // ID.
    EXPECT_EQ(copyTable(source.transaction(), target.transaction(), "BOMBIAO"), 1);
    EXPECT_EQ(copyTable(source.transaction(), target.transaction(), "PJYYB"), 1);
    EXPECT_EQ(copyTable(source.transaction(), target.transaction(), "LJCKB"), 120);

    Connection newData(targetParams);
    // The copied line's ID must be C1's new ID on the server too.
    EXPECT_EQ(newData.count("pjyyb p join bombiao b on b.id = p.id where b.cpbh = 'C1'"), 1);
    EXPECT_EQ(newData.count("ljckb"), 120);
}

} // namespace
