/*
 * Tests attaching to a database server over the network. Some tests use the shared test server
 * from TestOffice; others start their own server through PrivateServer or scripts/fbserver.sh.
 * They cover creating a database from the schema on the server and logins with non-ASCII
 * passwords. They check that a wrong password is reported as a refused login, that a database can
 * live under a non-ASCII folder, and that stopping the server under an open attachment is reported
 * as a lost connection within 15 seconds. Every test is skipped when TestOffice has no server
 * address.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "DbError.h"
#include "PrivateServer.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// Databases on a server live in a folder the server can write.
QString serverDatabasePath(const QString& name) {
    // Static, so one folder serves the whole run; its Other permissions let a server process
    // running as another user create files in it.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return dir.path() + "/" + name;
}

class RemoteServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    }
};

TEST_F(RemoteServerTest, ServerDatabaseFromSchemaAndRefusedPassword) {
    db::ConnectionParams params = TestOffice::serverParams(serverDatabasePath("main.fdb"));
    EXPECT_TRUE(db::Attachment::isRemoteAddress(params.database));
    dbsetup::createDatabase(params, dbsetup::Kind::Main, sourceSchemaFolder());

    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    // gen_id needs the newid generator, so this select works only if createDatabase applied the
    // schema.
    db::Statement s(transaction, "select bitand(6, 2), bitand(4, 2), gen_id(newid, 1) from rdb$database");
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 1);
    EXPECT_EQ(s.value(1).toInt(), 0);

    // A login holding characters beyond ASCII gets through to the server as typed.
    db::Statement::executeImmediate(transaction, "create or alter user omrane_cn password '密码Ab1'");
    transaction.commit();
    db::ConnectionParams chinese = params;
    chinese.user = "omrane_cn";
    chinese.password = "密码Ab1";
    db::Attachment other;
    other.open(chinese);
    EXPECT_TRUE(other.isOpen());
    other.close();

    db::ConnectionParams wrong = params;
    // Differs from the right password by a prefix, so the open must fail.
    wrong.password = "not-" + params.password;
    db::Attachment refused;
    try {
        refused.open(wrong);
        FAIL() << "a wrong password was accepted";
    } catch (const db::Error& e) {
        // The error must be classed as a refused login, not a lost connection, and the attachment
        // stays closed.
        EXPECT_TRUE(e.isLoginRefused()) << e.message().toStdString();
        EXPECT_FALSE(e.isConnectionLost());
    }
    EXPECT_FALSE(refused.isOpen());
}

// Port 0 lets the system pick a free port; the probe closes on return, leaving the port for the
// server script to take.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A server of our own whose administrator has a Chinese password: a database is created in a
// folder with Chinese characters and attached again.
TEST_F(RemoteServerTest, DatabaseInAChineseFolderWithAChinesePassword) {
    PrivateServer server("first");
    ASSERT_TRUE(server.started());
    // Database errors become test failures carrying the server's message instead of escaping the
    // test.
    try {
        server.setAdministratorPassword(QStringLiteral("办公Ab1"));
        const db::ConnectionParams params =
            server.params(server.folder(QStringLiteral("办公室")) + QStringLiteral("/主库.fdb"));
        db::Attachment::createDatabase(params);
        db::Attachment attachment;
        attachment.open(params);
        db::Transaction transaction(attachment);
        db::Statement made(transaction, "select trim(rdb$character_set_name) from rdb$database");
        made.execute();
        ASSERT_TRUE(made.next());
        // The character set of the database just created in the non-ASCII folder.
        EXPECT_EQ(made.value(0).toString(), "GBK");
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
}

// A server of our own, stopped under an open attachment: the next statement says the
// connection is lost, promptly.
TEST_F(RemoteServerTest, StoppedServerIsALostConnection) {
    QTemporaryDir root;
    const QString script = QString(OMRANE_SOURCE_DIR) + "/scripts/fbserver.sh";
    const QString port = QString::number(freePort());
    const QString password = "lost-connection";
    // Starts a server under the temporary root on the free port; exit code 0 means it came up.
    ASSERT_EQ(QProcess::execute("bash", {script, "start", root.path() + "/server", port, password}), 0);

    db::ConnectionParams params =
        TestOffice::serverParams("127.0.0.1/" + port, serverDatabasePath("lost.fdb"), password);
    db::Attachment::createDatabase(params);
    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    db::Statement ping(transaction, "select 1 from rdb$database");
    ping.execute();
    ASSERT_TRUE(ping.next());

    // Stops that server while the attachment and transaction remain open.
    ASSERT_EQ(QProcess::execute("bash", {script, "stop", root.path() + "/server"}), 0);

    QElapsedTimer clock;
    // Times the next statement, so a hang longer than 15 seconds fails the test.
    clock.start();
    try {
        db::Statement again(transaction, "select 2 from rdb$database");
        again.execute();
        again.next();
        FAIL() << "statement ran on a stopped server";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_FALSE(e.isUniqueViolation());
    }
    EXPECT_LT(clock.elapsed(), 15000);
    // The transaction is abandoned before the attachment it runs on; neither is committed or
    // closed.
    transaction.abandon();
    attachment.abandon();
}

} // namespace
