/*
 * Runs order data module tests against a database server, skipping each one when no server address
 * is configured. One test logs in with administrator credentials and adds a user, then rewrites
 * the ini file. Wrong new credentials must fail without falling back to the earlier ones, and
 * right ones must connect as that server user. The other test starts this test binary again as a
 * child filtered to DataModuleServerChild.BooksBeside and passes the database path in an
 * environment variable. Both processes then book receipt slips at once, and the parent checks that
 * every number is distinct and that numbering continues after three existing slips.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "DatabaseSetup.h"
#include "OrdersOffice.h"
#include "PasswordHash.h"
#include "TestSql.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/store/FinishedStore.h"

using namespace ordermgr;

namespace {

// Databases on the server live in a folder the server can write.
QString serverDatabasePath(const QString& name) {
    // Static, so all databases of a run share one folder, removed when the program exits; the
    // permissions let users other than the owner create files in it.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return dir.path() + "/" + name;
}

QString serverAddress(const QString& file) {
    // The server address and file path joined by a colon form the database location written to the
    // ini file.
    return TestOffice::serverAddress() + ":" + file;
}

class DataModuleServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    }
};

// A workstation logs in to a server database; once the set-up tool has written other
// credentials, the next opening uses those alone.
TEST_F(DataModuleServer, LoginOnTheServerAndRewrittenCredentials) {
    const QString file = serverDatabasePath("login.fdb");
    dbsetup::createDatabase(TestOffice::serverParams(file), dbsetup::Kind::Main, sourceSchemaFolder());
    TestOffice office;
    const QString ini = office.path("inf.ini");
    ASSERT_TRUE(writeOrdersInfIni(ini, serverAddress(file), office.path("picture.fdb"), "SYSDBA",
                                  TestOffice::serverPassword()));

    OrderDataModule data;
    data.SetExeFolder(office.home());
    // OpenDatabases(3) returns 1 when the databases open and 0 when they do not, as the later
    // calls show.
    ASSERT_EQ(data.OpenDatabases(3), 1) << data.lastConnectionError().toStdString();
    ASSERT_TRUE(UserTable(data.IBTransaction3).addUser("boss", "Secret1", "客户管理;!!!!!!!!!!!!!!"));
    EXPECT_TRUE(data.CheckLogin("boss", "Secret1"));
    EXPECT_TRUE(data.HasRight("客户管理", "浏览"));
    // The login check is case sensitive for the password.
    EXPECT_FALSE(data.CheckLogin("boss", "secret1"));

    // A server-wide user that may only read musertable, for the credential rewrites below.
    testsql::exec(data.IBTransaction3, "create or alter user omrane_orders password 'Ord3rs'");
    testsql::exec(data.IBTransaction3, "grant select on musertable to user omrane_orders");

    // Wrong credentials now: the earlier good ones must not be used behind them.
    ASSERT_TRUE(
        writeOrdersInfIni(ini, serverAddress(file), office.path("picture.fdb"), "omrane_orders", "wrong"));
    // With bad credentials the main connection is left closed and an error is recorded.
    EXPECT_EQ(data.OpenDatabases(3), 0);
    EXPECT_FALSE(data.IBDatabase3ord.isOpen());
    EXPECT_FALSE(data.lastConnectionError().isEmpty());

    ASSERT_TRUE(
        writeOrdersInfIni(ini, serverAddress(file), office.path("picture.fdb"), "omrane_orders", "Ord3rs"));
    ASSERT_EQ(data.OpenDatabases(3), 1) << data.lastConnectionError().toStdString();
    // The server reports the unquoted user name in upper case; trimmed against padding.
    EXPECT_EQ(
        testsql::value(data.IBTransaction3, "select current_user from rdb$database").toString().trimmed(),
        "OMRANE_ORDERS");
    // The one user added earlier is readable through the grant.
    EXPECT_EQ(testsql::value(data.IBTransaction3, "select count(*) from musertable").toInt(), 1);

    ASSERT_TRUE(writeOrdersInfIni(ini, serverAddress(file), office.path("picture.fdb"), "SYSDBA",
                                  TestOffice::serverPassword()));
    // Reopening as the administrator allows the server user to be dropped, so it does not outlive
    // the test.
    ASSERT_EQ(data.OpenDatabases(3), 1);
    testsql::exec(data.IBTransaction3, "drop user omrane_orders");
}

// Per process, so the database ends with 3 + 2 × 40 = 83 slips.
constexpr int SlipsPerProcess = 40;

// Books receipt slips one after another, each drawing its number and committing with its line;
// the line names the workstation that booked it.
void bookReceipts(const QString& file, const QString& workstation) {
    // Each call gets its own home folder and ini file, as a separate workstation would.
    QTemporaryDir home;
    ASSERT_TRUE(writeOrdersInfIni(home.path() + "/inf.ini", serverAddress(file), home.path() + "/picture.fdb",
                                  "SYSDBA", TestOffice::serverPassword()));
    OrderDataModule data;
    data.SetExeFolder(home.path());
    ASSERT_EQ(data.OpenDatabases(3), 1) << data.lastConnectionError().toStdString();
    for (int i = 0; i < SlipsPerProcess; ++i) {
        // The number is drawn in the same transaction as the line, and both are committed together
        // by commitRetaining.
        const QString number = FinishedStore::nextSlipNo(true, data.IBTransaction3);
        db::Statement line(
            data.IBTransaction3,
            "insert into tb_cpcrkb(fb_rkdh, fb_cph, fb_sl, fb_llr) values(:n, 'AA001', 1, :who)");
        line.setParam("n", number);
        line.setParam("who", workstation);
        line.execute();
        // The pause keeps the drawn number uncommitted for a moment, so the two processes overlap
        // between draw and commit.
        QThread::msleep(5);
        data.IBTransaction3.commitRetaining();
    }
}

// Two workstations booking receipts at the same moment get numbers of their own.
TEST_F(DataModuleServer, TwoProcessesDrawDistinctReceiptNumbers) {
    const QString file = serverDatabasePath("slips.fdb");
    dbsetup::createDatabase(TestOffice::serverParams(file), dbsetup::Kind::Main, sourceSchemaFolder());
    db::Attachment database;
    database.open(TestOffice::serverParams(file));
    db::Transaction transaction(database);
    // Slips booked before the counter existed are not numbered again.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // Three slips numbered today plus 0001 to 0003, written directly before any number is drawn.
    for (const QString serial : {"0001", "0002", "0003"}) {
        db::Statement old(transaction,
                          "insert into tb_cpcrkb(fb_rkdh, fb_cph, fb_sl) values(:n, 'AA001', 1)");
        old.setParam("n", today + serial);
        old.execute();
    }
    transaction.commit();

    // The child is this same executable, run with only the child test selected; merged channels
    // put its full output in one stream.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMRANE_SLIP_CHILD_DATABASE", file);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DataModuleServerChild.BooksBeside"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Book once the other process has begun, so that the two draw side by side.
    db::Statement childRows(transaction, "select count(*) from tb_cpcrkb where fb_llr = 'child'");
    QElapsedTimer waited;
    waited.start();
    // Polls until the child's first row appears, 60 seconds pass, or the child stops running, with
    // commitRetaining after each read.
    for (;;) {
        childRows.execute();
        const int rows = childRows.next() ? childRows.value(0).toInt() : 0;
        childRows.close();
        transaction.commitRetaining();
        if (rows > 0 || waited.elapsed() > 60000 || child.state() != QProcess::Running)
            break;
        QThread::msleep(2);
    }
    bookReceipts(file, "parent");
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped child test also exits with 0, so the output must show that it passed.
    ASSERT_TRUE(output.contains("[       OK ] DataModuleServerChild.BooksBeside")) << output.toStdString();

    db::Statement all(transaction, "select fb_rkdh, fb_llr from tb_cpcrkb order by fb_rkdh");
    all.execute();
    QStringList numbers;
    QStringList bookers;
    while (all.next()) {
        numbers.append(all.value(0).toString().trimmed());
        bookers.append(all.value(1).toString().trimmed());
    }
    // The two really drew side by side: their numbers interleave.
    EXPECT_LT(bookers.indexOf("parent"), bookers.lastIndexOf("child")) << bookers.join(' ').toStdString();
    EXPECT_EQ(numbers.size(), 3 + 2 * SlipsPerProcess);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size())
        << numbers.join(' ').toStdString();
    // The 83rd slip of the day is today's date followed by 0083.
    EXPECT_TRUE(numbers.contains(today + QString::number(3 + 2 * SlipsPerProcess).rightJustified(4, '0')));
    transaction.commit();
}

// Skips when the variable is empty, so in a normal run this test does nothing.
TEST(DataModuleServerChild, BooksBeside) {
    const QString file = qEnvironmentVariable("OMRANE_SLIP_CHILD_DATABASE");
    if (file.isEmpty())
        GTEST_SKIP() << "run by DataModuleServer.TwoProcessesDrawDistinctReceiptNumbers";
    bookReceipts(file, "child");
}

} // namespace
