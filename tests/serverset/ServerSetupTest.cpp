/*
 * Tests ServerSetup::save and ServerSetupWindow on embedded database files in a TestOffice folder,
 * without a server. save is checked for what it writes to inf.ini, which is plain addresses beside
 * enciphered logins, and for refusing bad settings without touching an existing file. The window
 * is checked for loading settings from inf.ini, saving changes through its buttons and opening a
 * damaged file. Message boxes the window raises are answered by a ui::Responder set up before the
 * buttons are clicked.
 */
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "InfIni.h"
#include "Responder.h"
#include "ServerSettings.h"
#include "ServerSetup.h"
#include "ServerSetupWindow.h"
#include "SetupError.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Listening on port 0 lets the system pick a free port; once the server is destroyed, a connection
// to that local port should be refused.
int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // free again once the probe is gone
}

// Buttons are matched by their label and the first match is clicked; a missing label is recorded
// as a failure instead of a crash.
void click(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

class ServerSetupTest : public ::testing::Test {
protected:
    // The picture database gets its own login, PICTURES, unlike the main one, so any mixing of the
    // two logins shows in the checks.
    ServerSettings embeddedSettings(const QString& mainFile, const QString& pictureFile) const {
        ServerSettings settings;
        settings.mainAddress = office.path(mainFile);
        settings.pictureAddress = office.path(pictureFile);
        settings.mainUser = "SYSDBA";
        settings.mainPassword = "masterkey";
        settings.pictureUser = "PICTURES";
        settings.picturePassword = "picture-pw";
        return settings;
    }
    ServerSetup::Options creating() const {
        ServerSetup::Options options;
        options.createDatabases = true;
        options.schemaFolder = sourceSchemaFolder();
        options.connectTimeoutSeconds = 5;
        return options;
    }
    QString infIni() const { return office.path("inf.ini"); }

    TestOffice office;
};

TEST_F(ServerSetupTest, CreatedDatabasesAreWrittenAsBothReadersExpect) {
    const ServerSettings settings = embeddedSettings("new-main.fdb", "new-picture.fdb");
    ServerSetup::save(settings, infIni(), creating());

    // Every plain address must read back the same through value and through profileValue.
    const InfIni ini = InfIni::read(infIni());
    const QMap<QString, QString> expectedPlain{
        {"svname", settings.mainAddress},
        {"svnamedata", settings.mainAddress},
        {"svnamepic", settings.pictureAddress},
    };
    for (auto it = expectedPlain.begin(); it != expectedPlain.end(); ++it) {
        EXPECT_EQ(ini.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(ini.profileValue(it.key()), it.value()) << it.key().toStdString();
    }
    const QMap<QString, QString> expectedCredentials{
        {"usname", "SYSDBA"},      {"uspw", "masterkey"},     {"usnamedata", "SYSDBA"},
        {"uspwdata", "masterkey"}, {"usnamepic", "PICTURES"}, {"uspwpic", "picture-pw"},
    };
    // Each login key must decipher to the clear value, must not be stored as that clear value, and
    // profileValue must return the same stored text as value.
    for (auto it = expectedCredentials.begin(); it != expectedCredentials.end(); ++it) {
        EXPECT_EQ(ini.credential(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(ini.profileValue(it.key()), ini.value(it.key())) << it.key().toStdString();
        EXPECT_NE(ini.value(it.key()), it.value()) << "stored in the clear: " << it.key().toStdString();
    }

    // Each database was built from its own schema and opens with what inf.ini says.
    const QMap<QString, QString> tableOf{{"svnamedata", "YONGHUMING"}, {"svnamepic", "TUPIANB"}};
    // rdb$relations lists a Firebird database's tables; a count of 1 for YONGHUMING in the main
    // database and TUPIANB in the picture database shows each was built from its own schema.
    for (auto it = tableOf.begin(); it != tableOf.end(); ++it) {
        db::ConnectionParams params;
        params.database = ini.value(it.key());
        // The picture address is opened with the picture login and the main address with the data
        // login, the pairs written above.
        params.user = ini.credential(it.key() == "svnamepic" ? "usnamepic" : "usnamedata");
        params.password = ini.credential(it.key() == "svnamepic" ? "uspwpic" : "uspwdata");
        db::Attachment attachment;
        attachment.open(params);
        db::Transaction transaction(attachment);
        db::Statement count(transaction,
                            "select count(*) from rdb$relations where rdb$relation_name = :name");
        count.setParam("name", it.value());
        count.execute();
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 1) << it.value().toStdString();
    }
}

// Every failure names the database concerned and leaves the existing inf.ini as it was.
TEST_F(ServerSetupTest, FailuresLeaveTheExistingInfIniAlone) {
    // This successful save produces the file that every failing case below is compared against.
    ServerSetup::save(embeddedSettings("main.fdb", "picture.fdb"), infIni(), ServerSetup::Options());
    const QByteArray before = readBytes(infIni());
    ASSERT_FALSE(before.isEmpty());

    const QString unreachable = QStringLiteral("127.0.0.1/%1:/tmp/nowhere.fdb").arg(closedPort());
    struct Case {
        const char* name;
        ServerSettings settings;
        bool create;
        QStringList messageHolds;
    };
    ServerSettings badPath = embeddedSettings("no-such.fdb", "picture.fdb");
    ServerSettings noServer = embeddedSettings("main.fdb", "picture.fdb");
    noServer.pictureAddress = unreachable;
    ServerSettings noUser = embeddedSettings("main.fdb", "picture.fdb");
    // A name made only of spaces counts as no name, so the error must name the picture database's
    // user name.
    noUser.pictureUser = "  ";
    ServerSettings sameFile = embeddedSettings("main.fdb", "main.fdb");
    ServerSettings lineBreak = embeddedSettings("main.fdb", "picture.fdb");
    // The line break would add a second svname line to inf.ini, so save must refuse it and name
    // the main database.
    lineBreak.mainAddress += "\nsvname=elsewhere";
    const Case cases[] = {
        {"bad path", badPath, false, {"主数据库", office.path("no-such.fdb")}},
        {"unreachable server", noServer, false, {"图片数据库", unreachable, "无法连接"}},
        {"picture database exists",
         embeddedSettings("fresh-main.fdb", "picture.fdb"),
         true,
         {"图片数据库", office.path("picture.fdb"), "已经存在"}},
        {"no user name", noUser, false, {"图片数据库", "用户名"}},
        {"one file for both", sameFile, false, {"同一个"}},
        {"line break in an address", lineBreak, false, {"主数据库", "换行"}},
    };
    // Each case must throw a SetupError whose message holds every listed piece, such as the
    // database's role and its path, and must leave inf.ini byte-identical; a save that returns
    // fails the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the create flag varies, so every case shares the schema folder and the five-second
        // timeout.
        ServerSetup::Options options = creating();
        options.createDatabases = c.create;
        try {
            ServerSetup::save(c.settings, infIni(), options);
            ADD_FAILURE() << "saved";
        } catch (const SetupError& error) {
            for (const QString& part : c.messageHolds)
                EXPECT_TRUE(error.message().contains(part)) << error.message().toStdString();
        }
        EXPECT_EQ(readBytes(infIni()), before);
    }
    // Refused to create one, so made neither.
    EXPECT_FALSE(QFile::exists(office.path("fresh-main.fdb")));
}

TEST_F(ServerSetupTest, WindowStartsFromTheFileAndSavesIt) {
    ServerSettings stored = embeddedSettings("main.fdb", "picture.fdb");
    ServerSetup::save(stored, infIni(), ServerSetup::Options());

    // The window reads inf.ini when it is built and shows the logins deciphered.
    ServerSetupWindow window(infIni());
    const ServerSettings shown = window.settings();
    EXPECT_EQ(shown.mainAddress, stored.mainAddress);
    EXPECT_EQ(shown.pictureAddress, stored.pictureAddress);
    EXPECT_EQ(shown.mainUser, "SYSDBA");
    EXPECT_EQ(shown.mainPassword, "masterkey");
    // The picture database's own login is kept, not replaced by the main one.
    EXPECT_EQ(shown.pictureUser, "PICTURES");
    EXPECT_EQ(shown.picturePassword, "picture-pw");

    ServerSettings changed = shown;
    changed.mainUser = "CLERK";
    // Only the main user changes; the picture login must still be written as PICTURES.
    window.setSettings(changed);
    ui::Responder responder;
    // onMessage returns the responder, so both expected answers are registered in one chain before
    // the clicks that raise them.
    responder.onMessage("连接成功", ui::Button::Ok).onMessage("设置已保存", ui::Button::Ok);
    // The connection test runs before saving; both its success box and the save confirmation must
    // appear.
    click(window, QStringLiteral("测试连接"));
    click(window, QStringLiteral("保存"));
    EXPECT_TRUE(responder.wasShown("连接成功"));
    EXPECT_TRUE(responder.wasShown("设置已保存"));
    EXPECT_EQ(InfIni::read(infIni()).credential("usnamedata"), "CLERK");
    EXPECT_EQ(InfIni::read(infIni()).credential("usnamepic"), "PICTURES");
}

TEST_F(ServerSetupTest, DamagedFileStillOpensTheWindow) {
    QFile file(infIni());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // usname holds text that does not decipher and uspw is empty, while svname is a plain readable
    // address.
    file.write("[DBserver]\nsvname=/srv/main.fdb\nusname=XYZ\nuspw=\n");
    file.close();

    ServerSetupWindow window(infIni());
    // The readable address survives, and logins that fail to decipher show as empty fields instead
    // of stopping the window from opening.
    EXPECT_EQ(window.settings().mainAddress, "/srv/main.fdb");
    EXPECT_EQ(window.settings().mainUser, "");
    EXPECT_EQ(window.settings().mainPassword, "");

    ui::Responder responder;
    responder.onMessage("请填写", ui::Button::Ok);
    // save returns false while the user and password are empty, and shows a message asking for
    // them to be filled in.
    EXPECT_FALSE(window.save());
    EXPECT_TRUE(responder.wasShown("请填写"));
}

} // namespace
