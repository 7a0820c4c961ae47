/*
 * Starts a private database server through a script on a free local port and creates a main
 * database in a temporary folder. It then opens a list on bombiao and hands it to a search window
 * in keyword mode. After that it stops the server and clicks the search button. The failure must
 * reach the ErrorHandler, not the window: the connection-lost message is shown with OK and Cancel,
 * the window posts no notice and is not failed, and the terminate callback runs once.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include "Attachment.h"
#include "DatabaseSetup.h"
#include "Dataset.h"
#include "Responder.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/common/ErrorHandler.h"
#include "picture/search/SearchWindow.h"

using namespace picture;

namespace {

// Port 0 lets the system choose an unused port; the probe closes when it goes out of scope, so the
// server script can bind the returned number.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The error handler's view of a program whose only connection is the test's own.
class Host : public ErrorHost {
public:
    void restoreCommandButtons() override {}
    void setServerConnected(bool value) override { connected = value; }
    void abandonConnections() override { abandoned = true; }
    // Any reconnect the handler tries fails at once, so the lost connection cannot be healed
    // during the test.
    void connectDatabases() override { throw std::runtime_error("the server is still away"); }
    bool connected = true;
    bool abandoned = false;
};

} // namespace

// A search with the server gone is a lost connection for the error handler (end or reconnect),
// not the window's "查询内容不能为空！".
TEST(SearchLostConnection, OffersTheReconnect) {
    QTemporaryDir root, files;
    // Read, write and search rights for others let a server process running under another account
    // create main.fdb in this folder.
    QFile::setPermissions(files.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString script = QString(OMRANE_SOURCE_DIR) + "/scripts/fbserver.sh";
    const QString port = QString::number(freePort());
    const QString password = "search-lost";
    // A nonzero exit from the start script skips the test rather than failing it.
    if (QProcess::execute("bash", {script, "start", root.path() + "/server", port, password}) != 0)
        GTEST_SKIP() << "no private Firebird server could be started";
    db::ConnectionParams params;
    params.database = "127.0.0.1/" + port + ":" + files.path() + "/main.fdb";
    params.user = "SYSDBA";
    params.password = password;
    params.connectTimeoutSeconds = 5;
    dbsetup::createDatabase(params, dbsetup::Kind::Main, sourceSchemaFolder());

    TestOffice office;
    Host host;
    ErrorHandler handler(&host);
    int ended = 0;
    handler.setTerminate([&] { ++ended; });
    {
        db::Attachment main;
        main.open(params);
        db::Transaction transaction(main);
        transaction.start();
        db::Dataset list(transaction);
        list.setSql("select * from bombiao");
        list.open();

        SearchWindow window;
        QStringList notices;
        window.notice = [&](const QString& text) { notices << text; };
        window.SearchDataset = &list;
        window.SearchTable = "bombiao";
        window.prepareKeywordMode();
        window.findChild<QLineEdit*>("Edit1")->setText("X");

        // The list is already open, so the button click is the first use of the dead connection.
        QProcess::execute("bash", {script, "stop", root.path() + "/server"});
        ui::Responder responder;
        // The answer is registered before the click because the message box appears during the
        // click itself.
        responder.onMessage(ConnectionLostText, ui::Button::Ok);
        window.findChild<QPushButton*>("Button5")->click();
        EXPECT_TRUE(responder.wasShown(ConnectionLostText));
        EXPECT_EQ(responder.shown().front().request.buttons, ui::Buttons::OkCancel);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_FALSE(window.failed());
        EXPECT_EQ(ended, 1);
        // The server is gone, so the transaction and attachment are abandoned instead of being
        // ended through it.
        transaction.abandon();
        main.abandon();
    }
}
