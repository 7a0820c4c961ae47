/*
 * Checks how the error handler turns database failures into message boxes, beeps and reconnection.
 * Host stands in for the main window and data module: it keeps two attachments, each with its own
 * transaction, counts button restores, and records the connected flag the handler sets. The first
 * test feeds real engine errors through ErrorHandler::guard. LostConnectionTest runs a private
 * server through a shell script and stops it during a two-row booking, checking the question, the
 * program's end, reconnection, and that no booked row is committed.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "DbError.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/common/ErrorHandler.h"

using namespace picture;

namespace {

// The main window and data module as the error handler sees them.
class Host : public ErrorHost {
public:
    // Connecting at once gives the handler open connections from the first statement.
    Host(db::ConnectionParams mainParams, db::ConnectionParams pictureParams)
        : mainParams(std::move(mainParams)), pictureParams(std::move(pictureParams)) {
        connectDatabases();
    }
    void restoreCommandButtons() override { ++buttonsRestored; }
    void setServerConnected(bool value) override { connected = value; }
    // Transactions are dropped before the attachments they run on.
    void abandonConnections() override {
        mainTransaction.abandon();
        pictureTransaction.abandon();
        main.abandon();
        picture.abandon();
    }
    void connectDatabases() override {
        main.open(mainParams);
        picture.open(pictureParams);
        mainTransaction.start();
        pictureTransaction.start();
    }

    db::ConnectionParams mainParams, pictureParams;
    db::Attachment main, picture;
    // Members are built in declaration order, so both attachments exist before the transactions
    // bind to them.
    db::Transaction mainTransaction{main}, pictureTransaction{picture};
    bool connected = true;
    int buttonsRestored = 0;
};

void run(db::Transaction& transaction, const QString& sql) {
    db::Statement statement(transaction, sql);
    statement.execute();
}

TEST(ErrorHandlerTest, DatabaseErrorsByTheirCodes) {
    TestOffice office;
    Host host(office.mainParams(), office.pictureParams());
    ErrorHandler handler(&host);
    // Row 'a' is what makes the first case a duplicate key.
    run(host.mainTransaction, "insert into YONGHUMING (NAME, PW) values ('a', 'x')");

    struct Case {
        const char* name;
        QString sql;
        ui::Icon icon;
        QString text;
        bool beep;
    };
    // Each case pairs a failing statement with the icon, text and beep expected: a duplicate warns
    // with a beep, a 200-character name overflows the column, and an unknown table gives an error
    // naming it.
    const Case cases[] = {
        {"duplicate key", "insert into YONGHUMING (NAME, PW) values ('a', 'y')", ui::Icon::Warning,
         "更新数据出错，请检查编号是否重复。", true},
        {"over-long text", "insert into YONGHUMING (NAME, PW) values ('" + QString(200, 'n') + "', 'y')",
         ui::Icon::Error, "错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ", false},
        {"other", "select nothing from nowhere", ui::Icon::Error, "nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh responder per case keeps shown() and beeps() to that case alone.
        ui::Responder responder;
        responder.onMessage(c.text, ui::Button::Ok);
        const bool ran = ErrorHandler::guard([&] { run(host.mainTransaction, c.sql); });
        EXPECT_FALSE(ran);
        ASSERT_EQ(responder.shown().size(), 1);
        EXPECT_EQ(responder.shown()[0].request.icon, c.icon);
        EXPECT_EQ(responder.beeps(), c.beep ? 1 : 0);
        if (c.icon == ui::Icon::Error && c.text.startsWith(QStringLiteral("错误")))
            EXPECT_FALSE(responder.shown()[0].request.text.contains(QStringLiteral("truncation")))
                << "the engine's words reach the box";
    }
    // One restore per reported error, three cases in all, and none of them counts as a lost
    // connection.
    EXPECT_EQ(host.buttonsRestored, 3);
    EXPECT_TRUE(host.connected);
}

// Port 0 lets the system choose; the probe closes on return, leaving the port for the server.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A private server that the test stops and starts again under the program's connection.
class LostConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files directory is opened to other users, so the server process can create main.fdb
        // in it.
        QFile::setPermissions(files.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        ASSERT_TRUE(startServer());
        params.database = "127.0.0.1/" + port + ":" + files.path() + "/main.fdb";
        params.user = "SYSDBA";
        params.password = password;
        // A short connect timeout keeps attempts against the stopped server well inside the test's
        // 60-second limit.
        params.connectTimeoutSeconds = 5;
        dbsetup::createDatabase(params, dbsetup::Kind::Main, sourceSchemaFolder());
        host = std::make_unique<Host>(params, office.pictureParams());
    }
    void TearDown() override {
        // host is null if SetUp stopped before creating it.
        if (host)
            host->abandonConnections();
        stopServer();
    }

    bool startServer() {
        return QProcess::execute("bash", {script, "start", root.path() + "/server", port, password}) == 0;
    }
    void stopServer() { QProcess::execute("bash", {script, "stop", root.path() + "/server"}); }

    // Two rows of one booking; the server goes away between them.
    void bookingInterrupted() {
        // The first row stays uncommitted in the open transaction; bookedRows later shows it was
        // never written.
        run(host->mainTransaction, "insert into YONGHUMING (NAME, PW) values ('booking-1', 'x')");
        stopServer();
        const bool ran = ErrorHandler::guard([&] {
            run(host->mainTransaction, "insert into YONGHUMING (NAME, PW) values ('booking-2', 'x')");
        });
        EXPECT_FALSE(ran);
    }

    // A separate attachment and transaction count only what was committed.
    int bookedRows() {
        db::Attachment check;
        check.open(params);
        db::Transaction transaction(check);
        db::Statement count(transaction,
                            "select count(*) from YONGHUMING where NAME starting with 'booking'");
        count.execute();
        count.next();
        return count.value(0).toInt();
    }

    TestOffice office;
    QTemporaryDir root, files;
    const QString script = QString(OMRANE_SOURCE_DIR) + "/scripts/fbserver.sh";
    const QString port = QString::number(freePort());
    const QString password = "lost-connection";
    db::ConnectionParams params;
    std::unique_ptr<Host> host;
};

// OK ends the program at once; Cancel with the server still down asks again; nothing hangs and
// nothing of the booking is written.
TEST_F(LostConnectionTest, QuestionThenEnd) {
    ErrorHandler handler(host.get());
    int ended = 0;
    // The terminate hook only counts, so the test process survives the end it checks.
    handler.setTerminate([&] { ++ended; });
    ui::Responder responder;
    // The first Cancel, with the server still down, must bring the question back; the lasting Ok
    // then ends the program.
    responder.onMessage("与服务器的连接被断开，请检查网络。", ui::Button::Cancel).once();
    responder.onMessage("与服务器的连接被断开，请检查网络。", ui::Button::Ok);

    QElapsedTimer clock;
    clock.start();
    bookingInterrupted();
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[0].request.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(host->connected);
    EXPECT_FALSE(host->main.isOpen());

    ASSERT_TRUE(startServer());
    EXPECT_EQ(bookedRows(), 0);
}

// Cancel with the server back: both connections are made again and work.
TEST_F(LostConnectionTest, CancelReconnects) {
    ErrorHandler handler(host.get());
    handler.setTerminate([] { ADD_FAILURE() << "the program ended"; });
    run(host->mainTransaction, "insert into YONGHUMING (NAME, PW) values ('booking-1', 'x')");
    stopServer();
    std::exception_ptr lost;
    // The failure is caught and kept, so it can be reported only after the server is back.
    try {
        run(host->mainTransaction, "insert into YONGHUMING (NAME, PW) values ('booking-2', 'x')");
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        lost = std::current_exception();
    }
    ASSERT_TRUE(lost);
    ASSERT_TRUE(startServer());

    ui::Responder responder;
    responder.onMessage("与服务器的连接被断开", ui::Button::Cancel);
    // Cancel with the server running reconnects both databases instead of asking again.
    ErrorHandler::report(lost);
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_TRUE(host->connected);
    EXPECT_EQ(bookedRows(), 0);
    // A new insert and commit on the reconnected main transaction prove it works.
    run(host->mainTransaction, "insert into YONGHUMING (NAME, PW) values ('after', 'x')");
    host->mainTransaction.commit();
}

} // namespace
