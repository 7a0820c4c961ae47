/*
 * Tests that two workstations issuing finished goods from one server database at the same moment
 * cannot overbook the stock. The main test creates a fresh database and gives P1 and P2 a stock of
 * 10 each in store A. It then starts this same test binary again, filtered to the child test,
 * passing the database file and a shared start moment through environment variables. Parent and
 * child both run issueAtTheSameMoment, and the child prints its outcomes as OUTCOME lines for the
 * parent to parse. The parent then compares both sets of outcomes with the stock and issue rows it
 * reads over its own transaction.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "../core/OrdersOffice.h"
#include "DatabaseSetup.h"
#include "ordermgr/store/FinishedStore.h"

namespace {

// A folder the server may write.
QString serverFolder() {
    // Static, so one folder serves every run in the process. Read, write and search rights for
    // others let a server process that does not own the folder create the database files in it.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return dir.path();
}

// One workstation on the server database: it checks the stock of its issues first, waits for the
// moment both workstations book at, then issues 6 of P1 and 3 of P2 out of store A. Each outcome
// is a line: product, "booked" with the voucher number or "short".
QStringList issueAtTheSameMoment(const QString& file, qint64 moment) {
    // Declared before data, so the folder holding inf.ini outlives the data module that reads it.
    QTemporaryDir home;
    EXPECT_TRUE(writeOrdersInfIni(home.path() + "/inf.ini", TestOffice::serverAddress() + ":" + file,
                                  home.path() + "/picture.fdb", "SYSDBA", TestOffice::serverPassword()));
    OrderDataModule data;
    data.SetExeFolder(home.path());
    // Anything but 1 counts as a failed connection; the empty list then fails the caller's size
    // check of 2.
    if (data.OpenDatabases(3) != 1) {
        ADD_FAILURE() << data.lastConnectionError().toStdString();
        return {};
    }
    FinishedStore store(data.IBDatabase3ord, data.IBTransaction3, [&data] { return data.CurrentUserId(); });
    // Two single-line issues, 6 of P1 and 3 of P2. Across both processes P1 asks for 12 of 10, so
    // one must be short, while P2 asks for 6 of 10, so both fit.
    const QList<QList<StoreLine>> issues{{{1, "P1", "6", "个", "1"}}, {{1, "P2", "3", "个", "1"}}};
    for (const QList<StoreLine>& lines : issues)
        EXPECT_TRUE(store.shortages("A", lines).isEmpty()) << "both see the whole stock before either books";
    // The moment lies 4 s ahead of the parent's clock, which leaves time for the child to start
    // and connect.
    while (QDateTime::currentMSecsSinceEpoch() < moment)
        QThread::msleep(1);
    QStringList outcomes;
    for (const QList<StoreLine>& lines : issues) {
        const FinishedStore::Booking booking = store.issue("A", "", lines);
        // Failed means an error, which is distinct from a refusal for shortage.
        EXPECT_NE(booking.outcome, FinishedStore::Outcome::Failed) << booking.error.toStdString();
        // Lines come out as "P1 booked <number>" or "P1 short", in the order of the issues, so
        // index 0 is always P1 and index 1 is always P2.
        outcomes << lines.first().product + ' ' +
                        (booking.outcome == FinishedStore::Outcome::Booked ? "booked " + booking.issueNo
                                                                           : QStringLiteral("short"));
    }
    return outcomes;
}

// Returns -1 when the query yields no row. The retaining commit ends the read but keeps the
// transaction usable for the next query.
int scalar(db::Transaction& transaction, const QString& sql) {
    db::Statement statement(transaction, sql);
    statement.execute();
    const int value = statement.next() ? statement.value(0).toInt() : -1;
    statement.close();
    transaction.commitRetaining();
    return value;
}

// Two workstations issue from one stock of 10 at the same moment, each after its own stock check
// passed: one of the two issues of 6 is refused as short and books nothing, the stock never goes
// below 0, and the two issues of 3 that fit both get voucher numbers of their own.
TEST(FinishedStoreServer, TwoWorkstationsIssueFromOneStock) {
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    // The counter gives each repetition in one process its own file: store1.fdb, store2.fdb and so
    // on.
    static int run = 0;
    const QString file = serverFolder() + QStringLiteral("/store%1.fdb").arg(++run);
    dbsetup::createDatabase(TestOffice::serverParams(file), dbsetup::Kind::Main, sourceSchemaFolder());
    db::Attachment database;
    database.open(TestOffice::serverParams(file));
    db::Transaction transaction(database);
    for (const char* product : {"P1", "P2"}) {
        db::Statement stock(transaction, "insert into tb_cpzkb(fb_cph, fb_sl, fb_dw, fb_dj, fb_ckh) "
                                         "values(:p, 10, '个', 1, 'A')");
        stock.setParam("p", QString::fromLatin1(product));
        stock.execute();
    }
    // Committed before the child starts, so both workstations see the stock of 10.
    transaction.commit();

    const qint64 moment = QDateTime::currentMSecsSinceEpoch() + 4000;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMRANE_STORE_CHILD_DATABASE", file);
    environment.insert("OMRANE_STORE_CHILD_MOMENT", QString::number(moment));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The environment variables make the child test run instead of skipping.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FinishedStoreServerChild.Issues"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The parent books its half while the child is running.
    const QStringList mine = issueAtTheSameMoment(file, moment);
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    QStringList theirs;
    // "OUTCOME " is 8 characters, so mid(8) keeps only the outcome; the test framework's own
    // output lines are ignored.
    for (const QString& line : output.split('\n'))
        if (line.startsWith("OUTCOME "))
            theirs << line.mid(8).trimmed();
    ASSERT_EQ(mine.size(), 2);
    ASSERT_EQ(theirs.size(), 2) << output.toStdString();

    const QStringList p1{mine.at(0), theirs.at(0)};
    EXPECT_EQ(p1.filter(" short").size(), 1) << p1.join(" | ").toStdString();
    EXPECT_EQ(p1.filter(" booked ").size(), 1) << p1.join(" | ").toStdString();
    // Stock 10 minus the one booked 6 leaves 4, with exactly one issue row for P1.
    EXPECT_EQ(scalar(transaction, "select fb_sl from tb_cpzkb where fb_cph = 'P1'"), 4);
    EXPECT_EQ(scalar(transaction, "select count(*) from tb_cpcckb where fb_cph = 'P1'"), 1);

    const QStringList p2{mine.at(1), theirs.at(1)};
    ASSERT_EQ(p2.filter(" booked ").size(), 2) << p2.join(" | ").toStdString();
    // section(' ', 2) takes the voucher number from "P2 booked <number>".
    EXPECT_NE(p2.at(0).section(' ', 2), p2.at(1).section(' ', 2));
    // 10 − 3 − 3 = 4.
    EXPECT_EQ(scalar(transaction, "select fb_sl from tb_cpzkb where fb_cph = 'P2'"), 4);
    // One P1 voucher plus two P2 vouchers gives 3 distinct numbers.
    EXPECT_EQ(scalar(transaction, "select count(distinct fb_ckdh) from tb_cpcckb"), 3);
    transaction.commit();
}

TEST(FinishedStoreServerChild, Issues) {
    const QString file = qEnvironmentVariable("OMRANE_STORE_CHILD_DATABASE");
    // In an ordinary run the variable is unset, so this test only skips.
    if (file.isEmpty())
        GTEST_SKIP() << "run by FinishedStoreServer.TwoWorkstationsIssueFromOneStock";
    const QStringList outcomes =
        issueAtTheSameMoment(file, qEnvironmentVariable("OMRANE_STORE_CHILD_MOMENT").toLongLong());
    for (const QString& outcome : outcomes)
        printf("OUTCOME %s\n", qPrintable(outcome));
    // Stdout is a pipe here, so it is flushed to make sure the parent reads every line.
    fflush(stdout);
}

} // namespace
