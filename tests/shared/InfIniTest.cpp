/*
 * Checks InfIni, the reader and writer of the settings file that holds the database connection,
 * along with AppFolder and WorkstationSettings. An environment variable points the home folder at
 * a temporary directory. write stores GBK bytes and refuses bad values without touching the old
 * file. read finds the file whatever its case. value takes a key's first line from any section,
 * while profileValue looks only in the DBSERVER section and falls back to a default. credential
 * deciphers a value with the key from the workstation settings.
 */
#include "InfIni.h"
#include "AppFolder.h"
#include "ConversionError.h"
#include "Gbk.h"
#include "TextScrambler.h"
#include "WorkstationSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

class InfIniTest : public ::testing::Test {
protected:
    // InfIni::read() without a path, WorkstationSettings and AppFolder all look in this folder.
    // TearDown removes the variable so no later test sees a directory that has been deleted.
    void SetUp() override { qputenv("OMRANE_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& name) {
        QFile file(home.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(InfIniTest, BothReadingStylesFindTheWrittenValues) {
    QMap<QString, QString> values;
    values["svname"] = QStringLiteral("db.example.com:/srv/总库.fdb");
    values["svnamepic"] = QStringLiteral("/srv/图片.fdb");
    // Credentials are stored enciphered; credential() reverses this with the same key.
    values["usname"] = InfIni::encipherCredential(QStringLiteral("SYSDBA"));
    values["uspw"] = InfIni::encipherCredential(QStringLiteral("口令1"));
    QString error;
    ASSERT_TRUE(InfIni::write(home.filePath("inf.ini"), values, &error)) << error.toStdString();
    EXPECT_TRUE(readFile("inf.ini").contains(gbk::encode(QStringLiteral("总库")))); // stored as GBK

    InfIni ini = InfIni::read();
    ASSERT_TRUE(ini.exists());
    // Every key in keys() is written, including any left out of values, so both readers must agree
    // on each of them.
    for (const QString& key : InfIni::keys()) {
        EXPECT_EQ(ini.value(key), values.value(key)) << key.toStdString();
        EXPECT_EQ(ini.profileValue(key, "absent"), values.value(key)) << key.toStdString();
    }
    EXPECT_EQ(ini.credential("usname"), "SYSDBA");
    EXPECT_EQ(ini.credential("uspw"), QStringLiteral("口令1"));
    // usnamepic is missing from values, so it is written empty, and deciphering an empty value
    // throws.
    EXPECT_THROW(ini.credential("usnamepic"), ConversionError); // written empty
}

TEST_F(InfIniTest, ReadersOfAHandWrittenFile) {
    // The file uses CRLF line ends, repeats a key in a different case, puts spaces around a key
    // and a quoted value, and has a value that contains "=".
    writeFile("INF.INI", gbk::encode(QStringLiteral("[Other]\r\n"
                                                    "note=x=y\r\n"
                                                    "[DBSERVER]\r\n"
                                                    "SvName=主机:/data/a.fdb\r\n"
                                                    "svname=second\r\n"
                                                    " uspw = \"q w\" \r\n")));
    InfIni ini = InfIni::read(); // found without regard to case
    ASSERT_TRUE(ini.exists());
    EXPECT_EQ(ini.value("svname"), QStringLiteral("主机:/data/a.fdb")); // first line, case ignored
    EXPECT_EQ(ini.value("note"), "x=y");                                // after the first "="
    EXPECT_EQ(ini.value("svnamepic"), "");
    EXPECT_EQ(ini.profileValue("svname"), QStringLiteral("主机:/data/a.fdb"));
    EXPECT_EQ(ini.profileValue("note", "default"), "default"); // other section
    EXPECT_EQ(ini.profileValue("svnamepic", "default"), "default");
    // The key's case is ignored, and the surrounding spaces and quotes are stripped.
    EXPECT_EQ(ini.profileValue("USPW"), "q w");

    // A missing file is not an error: value gives empty text and profileValue gives its default.
    InfIni missing = InfIni::read(home.filePath("none.ini"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.value("svname"), "");
    EXPECT_EQ(missing.profileValue("svname", "d"), "d");
}

TEST_F(InfIniTest, CredentialKeyComesFromTheWorkstationSettings) {
    writeFile("omrane.ini", "[Keys]\nInfIniKey=NEWKEY\n");
    EXPECT_EQ(WorkstationSettings().infIniKey(), "NEWKEY");
    // The settings file sets only InfIniKey, so userPasswordKey keeps its built-in value.
    EXPECT_EQ(WorkstationSettings().userPasswordKey(), "Q4N8ZRW2");
    // The value is enciphered with NEWKEY, so it only reads back if credential uses the key from
    // the settings file.
    writeFile("inf.ini", "svname=" + textscrambler::EncipherBytes("abc", "NEWKEY") + "\n");
    EXPECT_EQ(InfIni::read().credential("svname"), "abc");
}

TEST_F(InfIniTest, WriterRefusesBadValuesAndKeepsTheOldFile) {
    writeFile("inf.ini", "[DBserver]\nsvname=old\n");
    const QByteArray old = readFile("inf.ini");
    QString error;
    // The four writes are refused for a newline that would inject a second key, a key InfIni does
    // not know, a character GBK cannot encode, and a folder that does not exist. None of them may
    // change the file.
    EXPECT_FALSE(InfIni::write(home.filePath("inf.ini"), {{"svname", "a\nusname=evil"}}, &error));
    EXPECT_FALSE(InfIni::write(home.filePath("inf.ini"), {{"server", "x"}}, &error));
    EXPECT_FALSE(InfIni::write(home.filePath("inf.ini"), {{"svname", QStringLiteral("😀")}}, &error));
    EXPECT_FALSE(InfIni::write(home.filePath("no/such/folder/inf.ini"), {{"svname", "x"}}, &error));
    EXPECT_EQ(readFile("inf.ini"), old);
}

TEST_F(InfIniTest, FailedWriteLeavesTheOldFile) {
    writeFile("inf.ini", "[DBserver]\nsvname=old\n");
    const QByteArray old = readFile("inf.ini");
    // Let the disk refuse more than 16 bytes per file, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring the
    // signal makes the write fail with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    bool written = InfIni::write(home.filePath("inf.ini"), {{"svname", "a new server address"}}, &error);
    // The limit and the handler are restored right after the write, so the rest of the process can
    // write files again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile("inf.ini"), old);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"inf.ini"}); // no temporary left
}

TEST_F(InfIniTest, AppFolderLooksNamesUpWithoutCase) {
    // The folder path ends with "/", so file names are appended directly.
    EXPECT_EQ(AppFolder::path(), QDir(home.path()).absolutePath() + '/');
    ASSERT_TRUE(QDir(home.path()).mkpath("Fr3_Files"));
    writeFile("Fr3_Files/Data.ASC", "x");
    // Backslashes count as separators, and each part of the path is matched without regard to
    // case.
    EXPECT_EQ(AppFolder::findFile("fr3_files\\data.asc"), AppFolder::path() + "Fr3_Files/Data.ASC");
    // A name that matches nothing comes back as given under the folder, so the caller can create
    // that file.
    EXPECT_EQ(AppFolder::findFile("fr3_files/new.txt"), AppFolder::path() + "fr3_files/new.txt");
    writeFile("data.asc", "y");
    EXPECT_EQ(AppFolder::findFile("data.asc"), AppFolder::path() + "data.asc"); // exact name first
}
