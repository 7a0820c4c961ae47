/*
 * Checks receipt booking against a small office database. SetUp opens the main database and adds
 * one supplier and three parts. Each test drives ReceiptBooking::book or validate, then reads the
 * stock table ljckb, the receipt table ckrkb and the supplier row back through plain SQL. The
 * worked steps share one booking object and one database, so each step's expected figures start
 * from the previous step's results. A refused receipt is judged by table snapshots taken before
 * and after it. A last pair of tests runs this executable twice against a server database so that
 * two processes book at once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "Statement.h"
#include "StockSql.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/warehouse/ReceiptBooking.h"

using namespace picture;

namespace {

using picture::ReceiptBooking;
using picture::ReceiptError;
using picture::ReceiptHeader;
using picture::ReceiptLine;

using stocksql::exec;

// The figure a statement selects, -1 when it selects no row.
double scalar(db::Attachment& database, const QString& sql, const QVariantMap& params = {}) {
    const std::optional<QVariant> value = stocksql::scalar(database, sql, params);
    // An empty result maps to -1, which no count or balance checked here can equal, so a missing
    // row fails the comparison instead of reading as zero.
    return value ? value->toDouble() : -1;
}

// A supplier S1 (counter 1000, no balance) and three parts; P3 has a stock record of older data
// whose colour is null.
void addOfficeRows(db::Attachment& database) {
    // xyed starts at 1000 and serves as the receipt counter: the tests expect it to read 1001
    // after the first booked receipt, and receipt numbers to be S1 followed by that value.
    exec(database, "insert into gysbiao(gysbn,gysgsm,xyed,wfk,ljjy) values('S1','供应商一',1000,0,0)");
    // P1 carries the master data (shelf life, category, subcategory) that the first test later
    // expects copied onto the stock record its receipt creates.
    exec(database, "insert into ljxinxib(ljbh,ljmc,kcdw,yans,yxts,hsl,leib,zlei,bzjj) "
                   "values('P1','扣子','个','红',30,12,'配件','扣',2)");
    exec(database, "insert into ljxinxib(ljbh,ljmc,kcdw,yans) values('P2','链条','条','')");
    exec(database, "insert into ljxinxib(ljbh,ljmc,kcdw) values('P3','吊坠','个')");
    // P3's existing record holds 1 at price 1 with a null BLGDD; step six must find it by an empty
    // colour, and the last check expects no null colour left afterwards.
    exec(database,
         "insert into ljckb(pjbh,kcdw,shul,danj,zong,BLGDD,ztai) values('P3','个',1,1,1,null,'在库')");
}

// Only the stock kind and the return flag vary; the remark, warehouse, user and date stay fixed,
// and the first test's closing checks look for them on every record.
ReceiptHeader header(int kind, bool isReturn) {
    ReceiptHeader result;
    result.supplierCode = "S1";
    result.stockKind = kind;
    result.isReturn = isReturn;
    result.remark = QStringLiteral("备注");
    result.warehouse = QStringLiteral("一号库");
    result.userName = QStringLiteral("张三");
    result.date = QDate(2026, 3, 5);
    return result;
}

// gridRow is numbered from 1 in the order given, so the expected failing and ignored rows in the
// tests refer to these positions.
QList<ReceiptLine> lines(std::initializer_list<std::array<const char*, 5>> rows) {
    QList<ReceiptLine> result;
    int gridRow = 1;
    for (const auto& row : rows) {
        ReceiptLine line;
        line.gridRow = gridRow++;
        line.code = QString::fromUtf8(row[0]);
        line.colour = QString::fromUtf8(row[1]);
        line.unit = QString::fromUtf8(row[2]);
        line.price = QString::fromUtf8(row[3]);
        line.quantity = QString::fromUtf8(row[4]);
        result.append(line);
    }
    return result;
}

class ReceiptBookingTest : public ::testing::Test {
protected:
    // Opens the office's main database and adds the starting rows before every test.
    void SetUp() override {
        database.open(office.mainParams());
        addOfficeRows(database);
    }

    double value(const QString& sql, const QVariantMap& params = {}) { return scalar(database, sql, params); }

    // What the tables hold, to show that a refused receipt changed none of it.
    QList<double> snapshot() {
        // Row counts of both tables, a sum over the stock table's quantity and value columns, and
        // the supplier's balance plus counter; a new row or a change to these columns shows in one
        // of the four values.
        return {value("select count(*) from ckrkb"), value("select count(*) from ljckb"),
                value("select sum(shul) + sum(mpSHUL) + sum(zong) + sum(danj) from ljckb"),
                value("select wfk + ljjy + xyed from gysbiao where gysbn='S1'")};
    }

    TestOffice office;
    db::Attachment database;
};

// Receipts, moving averages and returns booked one after another, each step checked against
// the figures worked out by hand: the stock record of the step's first row, that row's receipt
// record and the supplier's balance after the step.
TEST_F(ReceiptBookingTest, ReceiptsAndReturnsMatchTheHandComputation) {
    // One booking per step; expected figures are cumulative, since each step runs on the database
    // the previous one left.
    struct Step {
        const char* what;
        int kind;
        bool isReturn;
        QList<ReceiptLine> rows;
        // The gridRow values the receipt reports as skipped, such as a row with no part code.
        QList<int> ignored;
        // stock record of the first row (code, colour as stored)
        double shul, danj, zong, mpSHUL;
        // its receipt record
        double rksl, rkxj, kczl;
        const char* fkzt;
        double balance; // wfk and ljjy after the step
    };
    // clang-format off
    const Step steps[] = {
        // what, kind, return, rows, rows left out,
        //   shul, danj, zong, mpSHUL, rksl, rkxj, kczl, fkzt, balance
        {"new stock record, row without code left out", picture::QualifiedParts, false,
         lines({{"P1", "红", "个", "2", "10"}, {"", "", "", "", ""}}), {2},
         10, 2, 20, 0,   10, 20, 10, "配件", 20},
        {"moving average 10 at 2.00 + 30 at 3.00", picture::QualifiedParts, false,
         lines({{"P1", "红", "个", "3", "30"}}), {},
         40, 2.75, 110, 0,   30, 90, 40, "配件", 110},
        {"blanks leave the price of the parts alone", picture::Blanks, false,
         lines({{"P1", "红", "个", "1.5", "5"}}), {},
         40, 2.75, 110, 5,   5, 7.5, 5, "毛胚", 117.5},
        {"blanks into a new record: no parts, no value", picture::Blanks, false,
         lines({{"P2", "", "条", "1", "4"}}), {},
         0, 1, 0, 4,   4, 4, 4, "毛胚", 121.5},
        {"a blank colour finds the colourless record", picture::QualifiedParts, false,
         lines({{"P2", " ", "条", "2", "6"}}), {},
         6, 2, 12, 4,   6, 12, 6, "配件", 133.5},
        {"older record with a null colour is found", picture::QualifiedParts, false,
         lines({{"P3", "", "个", "3", "1"}}), {},
         2, 2, 4, 0,   1, 3, 2, "配件", 136.5},
        {"return of parts lowers shul", picture::QualifiedParts, true,
         lines({{"P1", "红", "个", "3", "10"}}), {},
         30, 80.0 / 30, 80, 5,   -10, -30, 30, "配件", 106.5},
        {"return of blanks lowers mpSHUL", picture::Blanks, true,
         lines({{"P1", "红", "个", "1.5", "-5"}}), {},
         30, 80.0 / 30, 80, 0,   -5, -7.5, 0, "毛胚", 99},
        {"return to zero keeps no price", picture::QualifiedParts, true,
         lines({{"P2", "", "条", "2", "6"}}), {},
         0, 0, 0, 4,   -6, -12, 0, "配件", 87},
        {"two rows of one receipt, booked from the last up", picture::QualifiedParts, false,
         lines({{"P1", "红", "个", "4", "10"}, {"P2", "", "条", "1", "2"}}), {},
         40, 3, 120, 0,   10, 40, 40, "配件", 129},
    };
    // clang-format on
    ReceiptBooking booking(database);
    // Tracks the supplier's xyed, which each booked receipt raises by one, so receipt number and
    // counter are predicted together.
    int counter = 1000;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const picture::ReceiptResult result = booking.book(header(step.kind, step.isReturn), step.rows);
        ++counter;
        // The first step yields S11001, the last S11010.
        EXPECT_EQ(result.number, QStringLiteral("S1%1").arg(counter));
        EXPECT_EQ(result.ignoredRows, step.ignored);
        const ReceiptLine& first = step.rows.first();
        // The record is looked up by code and trimmed colour; that is how step five's colour of
        // one space must land on P2's colourless record, and exactly one match shows no duplicate
        // was created.
        const QVariantMap key{{"c", first.code}, {"k", first.colour.trimmed()}};
        EXPECT_EQ(value("select count(*) from ljckb where pjbh=:c and BLGDD=:k", key), 1);
        const QString record = "select %1 from ljckb where pjbh=:c and BLGDD=:k";
        // Step two's moving average: 10 worth 20 plus 30 at 3 worth 90 gives 40 worth 110, price
        // 110 / 40 = 2.75. Step seven's return of 10 at 3 takes 30 off, leaving 30 worth 80 at 80
        // / 30.
        EXPECT_NEAR(value(record.arg("shul"), key), step.shul, 1e-9);
        EXPECT_NEAR(value(record.arg("danj"), key), step.danj, 1e-9);
        EXPECT_NEAR(value(record.arg("zong"), key), step.zong, 1e-9);
        // Blanks are counted apart in mpSHUL: blank receipts and returns change only it and leave
        // shul, danj and zong as they were, as steps three and eight show.
        EXPECT_NEAR(value(record.arg("mpSHUL"), key), step.mpSHUL, 1e-9);
        const QVariantMap receipt{{"n", result.number}, {"c", first.code}};
        const QString row = "select %1 from ckrkb where rkdh=:n and rkcpbh=:c";
        // Returns are stored with negative rksl and rkxj even when the quantity is typed negative,
        // as step eight's -5 shows; kczl is the stock after the step, shul for parts and mpSHUL
        // for blanks.
        EXPECT_NEAR(value(row.arg("rksl"), receipt), step.rksl, 1e-9);
        EXPECT_NEAR(value(row.arg("rkxj"), receipt), step.rkxj, 1e-9);
        EXPECT_NEAR(value(row.arg("kczl"), receipt), step.kczl, 1e-9);
        // fkzt on the receipt record follows the stock kind: one value for parts, another for
        // blanks.
        EXPECT_EQ(value(row.arg("count(*)") + " and fkzt=:f",
                        {{"n", result.number}, {"c", first.code}, {"f", QString::fromUtf8(step.fkzt)}}),
                  1);
        // wfk and ljjy both move by the receipt's value: step one adds 10 × 2 = 20, step two adds
        // 90 to reach 110, and step seven's return takes 30 from 136.5 to 106.5.
        EXPECT_NEAR(value("select wfk from gysbiao where gysbn='S1'"), step.balance, 1e-9);
        EXPECT_NEAR(value("select ljjy from gysbiao where gysbn='S1'"), step.balance, 1e-9);
        // Checking the counter as well catches a step that drew two numbers or none.
        EXPECT_EQ(value("select xyed from gysbiao where gysbn='S1'"), counter);
    }
    // A record made by a receipt carries the part's master data; the remark follows every receipt.
    EXPECT_EQ(
        value("select count(*) from ljckb where pjbh='P1' and pjpm='扣子' and yxq=30 and kczsy=12 and "
              "dalei='配件' and zilei='扣' and ckh='一号库' and ztai='在库' and gys='省略' and gysbh='S1' "
              "and fkzt='未知' and rkbz='备注' and rksj='2026-03-05'"),
        1);
    // Six receipt records for P1, from steps one, two, three, seven, eight and ten, each with the
    // part's name and category and the header's user and date.
    EXPECT_EQ(value("select count(*) from ckrkb where rkcpbh='P1' and rkcpm='扣子' and rkz='张三' and "
                    "gysm='省略' and leib='配件' and zlei='扣' and rkrq='2026-03-05'"),
              6);
    // P3's null colour from the starting rows must have become an empty colour when step six found
    // and updated that record.
    EXPECT_EQ(value("select count(*) from ljckb where BLGDD is null"), 0);
}

// A receipt that fails on any row, or cannot be booked at all, leaves every table as it was.
TEST_F(ReceiptBookingTest, RefusedReceiptBooksNothing) {
    ReceiptBooking booking(database);
    // Booked first so that the counter stands at 1001 and P1 red holds 10 for the return cases.
    booking.book(header(picture::QualifiedParts, false), lines({{"P1", "红", "个", "2", "10"}}));
    struct Case {
        const char* what;
        ReceiptHeader header;
        QList<ReceiptLine> rows;
        int failedRow;
        QString message;
    };
    ReceiptHeader unknownSupplier = header(picture::QualifiedParts, false);
    unknownSupplier.supplierCode = "S9";
    // Row failures report their grid row; an unknown supplier reports row 0 with its own text.
    // Cases without a fixed text only need the message to name the row in the 第N行 form. The second
    // case returns 10.001 against a stock of 10.
    const Case cases[] = {
        {"colour longer than its column on row 2", header(picture::QualifiedParts, false),
         lines({{"P1", "红", "个", "2", "5"},
                {"P2", "一二三四五六七八九十一二三", "条", "1", "1"},
                {"P3", "", "个", "1", "1"}}),
         2, ReceiptBooking::rowFailedText(2)},
        {"return of more parts than in stock",
         header(picture::QualifiedParts, true),
         lines({{"P2", "", "条", "1", "1"}, {"P1", "红", "个", "2", "10.001"}}),
         2,
         {}},
        {"return of blanks without a stock record",
         header(picture::Blanks, true),
         lines({{"P1", "蓝", "个", "2", "1"}}),
         1,
         {}},
        {"supplier unknown", unknownSupplier, lines({{"P1", "红", "个", "2", "1"}}), 0,
         ReceiptBooking::NoSupplierText},
    };
    // Each case must throw ReceiptError; the rows before the failing one, such as P2 in the
    // over-return case, must not stay booked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<double> before = snapshot();
        try {
            booking.book(c.header, c.rows);
            ADD_FAILURE() << "booked";
        } catch (const ReceiptError& error) {
            EXPECT_EQ(error.gridRow(), c.failedRow);
            if (!c.message.isEmpty())
                EXPECT_EQ(error.message(), c.message);
            else
                EXPECT_TRUE(error.message().contains(QStringLiteral("第%1行").arg(c.failedRow)))
                    << error.message().toStdString();
        }
        // Equal snapshots show that nothing was written, neither earlier rows nor a counter step.
        EXPECT_EQ(snapshot(), before);
    }
    // The counter moved for the one booked receipt only: the next receipt gets the next number.
    EXPECT_EQ(
        booking.book(header(picture::QualifiedParts, false), lines({{"P1", "红", "个", "2", "1"}})).number,
        "S11002");
}

TEST_F(ReceiptBookingTest, ValidationNamesTheFirstFailingRow) {
    ReceiptBooking booking(database);
    // P1 is first received with unit 个, so a later P1 row in another unit can be compared with it.
    booking.book(header(picture::QualifiedParts, false), lines({{"P1", "红", "个", "2", "10"}}));
    const QString unit =
        QStringLiteral("入库数据中有错误，入库单位与以前入库的同样产品的计量单位不一致，请检查");
    const QString size = QStringLiteral("入库数据中有错误，编号或单位有错误，请检查");
    const QString numbers = QStringLiteral("入库数据中有错误，数量或价格有错误，请检查");
    struct Case {
        QList<ReceiptLine> rows;
        int failedRow; // 0: accepted
        QString message;
    };
    // A different unit for P1 in another colour is refused; a trailing space on the unit passes;
    // an 18-character code passes and 19 fail; a two-character unit passes and three fail; an
    // empty price or non-numeric quantity fails; an empty first row is skipped, so the failure
    // lands on row 2.
    const Case cases[] = {
        {lines({{"P2", "", "条", "1", "1"}, {"P1", "蓝", "只", "1", "1"}}), 2, unit},
        {lines({{"P1", "红", "个 ", "1", "1"}}), 0, {}},
        {lines({{"ABCDEFGHIJKLMNOPQR", "", "个", "1", "1"}}), 0, {}},
        {lines({{"ABCDEFGHIJKLMNOPQRS", "", "个", "1", "1"}}), 1, size},
        {lines({{"Q1", "", "公斤", "1", "1"}}), 0, {}},
        {lines({{"Q1", "", "公斤a", "1", "1"}}), 1, size},
        {lines({{"Q1", "", "个", "", "1"}}), 1, numbers},
        {lines({{"Q1", "", "个", "1", "x"}}), 1, numbers},
        {lines({{"", "", "", "1", "1"}, {"Q1", "", "个", "1", ""}}), 2, numbers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.last().code.toStdString() + "/" + c.rows.last().unit.toStdString());
        const std::optional<picture::RowProblem> problem = booking.validate(c.rows);
        // No problem counts as row 0, matching the accepted cases.
        EXPECT_EQ(problem ? problem->gridRow : 0, c.failedRow);
        if (problem)
            EXPECT_EQ(problem->message, c.message);
    }
}

TEST(MovingAverage, ZeroQuantityKeepsNoPriceOrValue) {
    struct Case {
        double stock, stockPrice, quantity, price, shul, danj, zong;
    };
    // Worked cases: 10 at 2 plus 30 at 3 gives 40 at 2.75 worth 110; receiving 0 leaves 40 at
    // 2.75; -10 taking 10 to 0, and 0 received into an empty stock priced 5, both end with price
    // and value 0; -4 at 2 from 10 at 2 leaves 6 worth 12.
    const Case cases[] = {
        {10, 2, 30, 3, 40, 2.75, 110}, {0, 0, 5, 1.2, 5, 1.2, 6}, {40, 2.75, 0, 9, 40, 2.75, 110},
        {10, 2, -10, 3, 0, 0, 0},      {0, 5, 0, 1, 0, 0, 0},     {10, 2, -4, 2, 6, 2, 12},
    };
    for (const Case& c : cases) {
        const picture::StockValue result =
            picture::receiveIntoStock(c.stock, c.stockPrice, c.quantity, c.price);
        EXPECT_NEAR(result.quantity, c.shul, 1e-12);
        EXPECT_NEAR(result.price, c.danj, 1e-12);
        EXPECT_NEAR(result.value, c.zong, 1e-12);
    }
}

// Databases on the server live in a folder the server can write.
QString serverDatabasePath(const QString& name) {
    // One directory for the whole run, removed at process exit; write access for others lets the
    // server create and write the database file there.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return dir.path() + "/" + name;
}

// Each process books this many receipts, so the server test expects twice as many in all.
constexpr int ReceiptsPerProcess = 20;

// Receipts of one supplier booked in quick succession, each of one row of price 1 and the
// quantity given; returns the numbers drawn.
QStringList bookMany(db::Attachment& database, double quantity) {
    ReceiptBooking booking(database);
    QStringList numbers;
    // The quantity travels as text, like a typed grid cell.
    const QByteArray text = QByteArray::number(quantity);
    for (int i = 0; i < ReceiptsPerProcess; ++i) {
        numbers.append(booking
                           .book(header(picture::QualifiedParts, false),
                                 lines({{"P1", "红", "个", "1", text.constData()}}))
                           .number);
        // The pause lets the other process's receipts fall between these, so the two keep
        // contending for the counter throughout.
        QThread::msleep(20);
    }
    return numbers;
}

// Two workstations booking receipts of one supplier at the same moment on the server: every
// receipt is booked with a number of its own and the supplier's balance is the sum of all.
TEST(ReceiptServer, TwoProcessesBookForOneSupplier) {
    // Skipped when no test server address is configured.
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    const QString file = serverDatabasePath("receipts.fdb");
    const db::ConnectionParams params = TestOffice::serverParams(file);
    // A new main database built from the schema folder on the server, with the same starting rows
    // as the other tests.
    dbsetup::createDatabase(params, dbsetup::Kind::Main, sourceSchemaFolder());
    db::Attachment database;
    database.open(params);
    addOfficeRows(database);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child finds the database only through this variable; without it the child test skips.
    environment.insert("OMRANE_RECEIPT_CHILD_DATABASE", file);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same executable with a filter selecting only the child test.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReceiptServerChild.BooksBeside"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Book once the other process has begun, so that the two run side by side.
    QElapsedTimer waited;
    waited.start();
    // Waits up to 60 s for the child's first receipt, or for the child to stop, before booking, so
    // that the two booking loops overlap.
    while (scalar(database, "select count(*) from ckrkb") == 0 && waited.elapsed() < 60000 &&
           child.state() == QProcess::Running)
        QThread::msleep(5);
    // The parent books 2 per receipt and the child 3, so after both runs stock and balance are 20
    // × (2 + 3) = 100.
    const QStringList mine = bookMany(database, 2);
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped child also exits with 0; only the OK line proves the child test ran to its end.
    ASSERT_TRUE(output.contains("[       OK ] ReceiptServerChild.BooksBeside")) << output.toStdString();

    EXPECT_EQ(mine.size(), ReceiptsPerProcess);
    // Forty records with forty distinct numbers means no number was drawn twice, and the counter
    // ends at 1040.
    EXPECT_EQ(scalar(database, "select count(distinct rkdh) from ckrkb"), 2 * ReceiptsPerProcess);
    EXPECT_EQ(scalar(database, "select count(*) from ckrkb"), 2 * ReceiptsPerProcess);
    EXPECT_EQ(scalar(database, "select xyed from gysbiao where gysbn='S1'"), 1000 + 2 * ReceiptsPerProcess);
    EXPECT_NEAR(scalar(database, "select wfk from gysbiao where gysbn='S1'"), ReceiptsPerProcess * (2 + 3),
                1e-9);
    EXPECT_NEAR(scalar(database, "select shul from ljckb where pjbh='P1'"), ReceiptsPerProcess * (2 + 3),
                1e-9);
    // Both processes added to the one P1 record instead of each creating its own.
    EXPECT_EQ(scalar(database, "select count(*) from ljckb where pjbh='P1'"), 1);
}

TEST(ReceiptServerChild, BooksBeside) {
    const QString path = qEnvironmentVariable("OMRANE_RECEIPT_CHILD_DATABASE");
    // The variable is set only by the parent test, so an ordinary run skips this test.
    if (path.isEmpty())
        GTEST_SKIP() << "run by ReceiptServer.TwoProcessesBookForOneSupplier";
    db::Attachment database;
    database.open(TestOffice::serverParams(path));
    EXPECT_EQ(bookMany(database, 3).size(), ReceiptsPerProcess);
}

} // namespace
