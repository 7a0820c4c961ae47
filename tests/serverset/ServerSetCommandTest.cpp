/*
 * Drives the serverset command in two ways. runProgram starts the built program as a child process
 * and passes passwords on its standard input, while the usage test calls ServerSetCommand::run
 * directly with in-memory text streams. The process runs find the source schemas through
 * OMRANE_SCHEMA_DIR and write inf.ini into the folder given by --folder. They are checked by
 * reading that file back and by logging in as the catalogue program would.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "InfIni.h"
#include "PictureLogin.h"
#include "ServerSetCommand.h"
#include "TestOffice.h"

namespace {

struct ProgramRun {
    // Stays -1 when the program timed out or did not exit normally, so the exit-code assertions
    // fail instead of reading a leftover value.
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMRANE_SCHEMA_DIR", sourceSchemaFolder());
    process.setProcessEnvironment(environment);
    // OMRANE_BIN_DIR is a path fixed at build time; the program is started before its input is
    // written.
    process.start(QString(OMRANE_BIN_DIR) + "/serverset", arguments);
    process.write(input);
    // Closing the write channel ends standard input, so a program reading a password line that was
    // not supplied sees end of input instead of waiting until the timeout.
    process.closeWriteChannel();
    ProgramRun run;
    // Two minutes covers creating both databases; on timeout the process is killed and waited for,
    // so it does not outlive the test.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "serverset did not finish";
        return run;
    }
    // A crash counts as -1, never as whatever exitCode holds.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ServerSetCommandTest, ProgramCreatesAndWritesThenRefusesToOverwrite) {
    TestOffice office;
    const QStringList arguments{
        "--main", office.path("m.fdb"), "--picture", office.path("p.fdb"), "--user",
        "SYSDBA", "--password-stdin",   "--create",  "--folder",           office.home()};
    // The two stdin lines become the main and then the picture password, as the uspw and uspwpic
    // checks show; the single --user name serves both databases.
    ProgramRun created = runProgram(arguments, "masterkey\npicture-pw\n");
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const InfIni ini = InfIni::read(office.path("inf.ini"));
    EXPECT_EQ(ini.value("svnamedata"), office.path("m.fdb"));
    EXPECT_EQ(ini.credential("uspw"), "masterkey");
    EXPECT_EQ(ini.credential("usnamepic"), "SYSDBA");
    EXPECT_EQ(ini.credential("uspwpic"), "picture-pw");

    const QByteArray written = readBytes(office.path("inf.ini"));
    // The same arguments with --create again must fail with SetupFailed because the main database
    // now exists, and inf.ini must keep its bytes.
    ProgramRun again = runProgram(arguments, "masterkey\n");
    EXPECT_EQ(again.exitCode, ServerSetCommand::SetupFailed);
    EXPECT_TRUE(again.err.contains(QStringLiteral("主数据库"))) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("已经存在"))) << again.err.toStdString();
    EXPECT_EQ(readBytes(office.path("inf.ini")), written);
}

// An office in a folder with Chinese characters, with a Chinese password: both databases are made
// there and the catalogue program logs in with what inf.ini says.
TEST(ServerSetCommandTest, ProgramCreatesAnOfficeInAChineseFolderWithAChinesePassword) {
    TestOffice office;
    const QString folder = office.path(QStringLiteral("办公室"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sends one UTF-8 password line, which uspw must read back unchanged along with the Chinese
    // paths.
    ProgramRun created = runProgram({"--main", folder + QStringLiteral("/主库.fdb"), "--picture",
                                     folder + QStringLiteral("/图片库.fdb"), "--user", "SYSDBA",
                                     "--password-stdin", "--create", "--folder", folder},
                                    QStringLiteral("密码Ab1\n").toUtf8());
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const QString infIni = folder + "/inf.ini";
    EXPECT_EQ(InfIni::read(infIni).credential("uspw"), QStringLiteral("密码Ab1"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/图片库.fdb")));
    expectPictureLogsIn(infIni);
}

TEST(ServerSetCommandTest, WrongOptionsAreUsageErrors) {
    TestOffice office;
    // run receives the whole argument list with the program name first; base has every required
    // option except a password choice.
    const QStringList base{"serverset",
                           "--main",
                           office.path("main.fdb"),
                           "--picture",
                           office.path("picture.fdb"),
                           "--user",
                           "SYSDBA",
                           "--folder",
                           office.home()};
    struct Case {
        const char* name;
        QStringList extra;
        const char* messageHolds;
    };
    const Case cases[] = {
        {"no password", {}, "--password"},
        {"both password ways", {"--password", "x", "--password-stdin"}, "--password"},
        {"unknown option", {"--password", "x", "--verbose"}, "verbose"},
        {"bad timeout", {"--password", "x", "--timeout", "soon"}, "--timeout"},
    };
    // Each case adds no password way, both ways, an unknown option or an unreadable timeout, and
    // must get UsageError with the offending option named in the error stream.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString input, output, errors;
        QTextStream in(&input), out(&output), err(&errors);
        EXPECT_EQ(ServerSetCommand::run(base + c.extra, in, out, err), ServerSetCommand::UsageError);
        EXPECT_TRUE(errors.contains(c.messageHolds)) << errors.toStdString();
    }
    // No usage error may get as far as writing inf.ini.
    EXPECT_FALSE(QFile::exists(office.path("inf.ini")));
}

} // namespace
