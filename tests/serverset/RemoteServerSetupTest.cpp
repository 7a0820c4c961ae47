/*
 * Runs the setup against a real database server. Each test writes inf.ini through
 * ServerSetup::save, using "server:path" database addresses, and then opens what it wrote. Saves
 * that are refused must leave the file byte for byte as it was, and the second test uses a private
 * server whose administrator password is Chinese. The fixture skips every test unless TestOffice
 * reports a server address, and its settings and options helpers supply the login and creation
 * choices each save needs.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "DbError.h"
#include "InfIni.h"
#include "PictureLogin.h"
#include "PrivateServer.h"
#include "ServerSettings.h"
#include "ServerSetup.h"
#include "SetupError.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal in the before-and-after checks.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RemoteServerSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestOffice::serverAddress().isEmpty())
            GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
        // The server process writes the database files, whatever user it runs as.
        QFile::setPermissions(serverFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::WriteOther |
                                                       QFile::ExeOther);
    }
    // Both addresses join the server address and a file in the temporary folder with a colon, and
    // both databases share SYSDBA and the one password passed in, so the wrong-password case
    // changes both logins at once.
    ServerSettings settings(const QString& password) const {
        ServerSettings settings;
        settings.mainAddress = TestOffice::serverAddress() + ":" + serverFolder.filePath("main.fdb");
        settings.pictureAddress = TestOffice::serverAddress() + ":" + serverFolder.filePath("picture.fdb");
        settings.mainUser = settings.pictureUser = "SYSDBA";
        settings.mainPassword = settings.picturePassword = password;
        return settings;
    }
    // create decides whether save makes the databases or only connects to them; the five-second
    // timeout bounds each connection attempt.
    ServerSetup::Options options(bool create) const {
        ServerSetup::Options options;
        options.createDatabases = create;
        options.schemaFolder = sourceSchemaFolder();
        options.connectTimeoutSeconds = 5;
        return options;
    }

    TestOffice office;
    QTemporaryDir serverFolder;
};

TEST_F(RemoteServerSetupTest, DatabasesOnTheServerOpenWithTheWrittenLogin) {
    const QString infIni = office.path("inf.ini");
    ServerSetup::save(settings(TestOffice::serverPassword()), infIni, options(true));

    const InfIni ini = InfIni::read(infIni);
    EXPECT_EQ(ini.value("svname"), TestOffice::serverAddress() + ":" + serverFolder.filePath("main.fdb"));
    db::ConnectionParams params;
    params.database = ini.value("svnamedata");
    params.user = ini.credential("usnamedata");
    params.password = ini.credential("uspwdata");
    params.connectTimeoutSeconds = 5;
    // The address read back must keep its server form, so the open below goes through the server
    // rather than to a local file.
    ASSERT_TRUE(db::Attachment::isRemoteAddress(params.database));
    {
        db::Attachment attachment;
        attachment.open(params);
        db::Transaction transaction(attachment);
        db::Statement users(transaction, "select count(*) from YONGHUMING");
        users.execute();
        // A row from count(*) shows the main database holds YONGHUMING and accepts the deciphered
        // login read from inf.ini.
        ASSERT_TRUE(users.next());
    }

    // The server refuses a wrong password; the file stays as written.
    const QByteArray written = readBytes(infIni);
    try {
        // Only the password differs from the first save and create is off, so the login is the
        // step expected to fail.
        ServerSetup::save(settings("not-" + TestOffice::serverPassword()), infIni, options(false));
        FAIL() << "a wrong password was saved";
    } catch (const SetupError& error) {
        // The SetupError must carry the server's own error as its cause, and that cause must be a
        // refused login, with the message naming the main database.
        ASSERT_TRUE(error.cause().has_value()) << error.message().toStdString();
        EXPECT_TRUE(error.cause()->isLoginRefused()) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("主数据库"))) << error.message().toStdString();
    }
    EXPECT_EQ(readBytes(infIni), written);

    // Asking again to create finds the databases on the server and leaves them.
    try {
        // create is on while both files already exist on the server; save must refuse instead of
        // rebuilding them, and inf.ini keeps the bytes the first save wrote.
        ServerSetup::save(settings(TestOffice::serverPassword()), infIni, options(true));
        FAIL() << "an existing server database was created again";
    } catch (const SetupError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("已经存在"))) << error.message().toStdString();
    }
    EXPECT_EQ(readBytes(infIni), written);
}

// On a server whose administrator has a Chinese password, both databases are made in a folder
// with Chinese characters, and the catalogue program logs in with what inf.ini says.
TEST_F(RemoteServerSetupTest, DatabasesInAChineseFolderWithAChinesePassword) {
    PrivateServer server("first");
    ASSERT_TRUE(server.started());
    // The password is changed before any database exists, so both creations and the later login
    // all use the Chinese password.
    ASSERT_NO_THROW(server.setAdministratorPassword(QStringLiteral("办公Ab1")));
    const QString folder = server.folder(QStringLiteral("办公室"));
    ServerSettings chinese;
    // The folder and both file names are Chinese, so the addresses written to inf.ini must survive
    // the round trip unchanged, as the svnamepic check confirms.
    chinese.mainAddress = server.address() + ":" + folder + QStringLiteral("/主库.fdb");
    chinese.pictureAddress = server.address() + ":" + folder + QStringLiteral("/图片库.fdb");
    chinese.mainUser = chinese.pictureUser = "SYSDBA";
    chinese.mainPassword = chinese.picturePassword = QStringLiteral("办公Ab1");
    const QString infIni = office.path("inf.ini");
    try {
        ServerSetup::save(chinese, infIni, options(true));
    } catch (const SetupError& error) {
        // A refused save becomes a test failure that shows the SetupError's message.
        FAIL() << error.message().toStdString();
    }
    EXPECT_EQ(InfIni::read(infIni).value("svnamepic"), chinese.pictureAddress);
    // Reads inf.ini as the catalogue program does and logs a user in, closing the loop from setup
    // to use.
    expectPictureLogsIn(infIni);
}

} // namespace
