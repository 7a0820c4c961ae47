/*
 * Checks the office setup that makeOffice performs, whether called directly, through the setup
 * window, or through the picture-office program. Helpers read a made office back: file bytes by
 * relative path without the databases, settings and user rows as text, single settings, and a
 * login through the catalogue program's own service using the office's inf.ini. The tests require
 * every named setting and file in a readable format, one administrator whose password appears only
 * in the report, later runs that add only what was deleted, databases chosen by inf.ini, and
 * sensible handling of the tool's options.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "Gbk.h"
#include "InfIni.h"
#include "OfficeSetup.h"
#include "PasswordHash.h"
#include "Responder.h"
#include "ServerSettings.h"
#include "ServerSetup.h"
#include "ServerSetupWindow.h"
#include "Statement.h"
#include "TemplateWorkbook.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "BoxPrompts.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/ConnectionSettings.h"
#include "picture/login/LoginService.h"
#include <QCheckBox>

namespace {

// A file that cannot be opened reads as empty bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of the office but its databases, by relative path.
QMap<QString, QByteArray> officeFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files and every sub-folder are walked; keys are relative to the office folder, so two
    // snapshots of one office compare key by key.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral(".fdb")))
            files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

// The rows the office tool writes, as text: settings and both programs' users.
QStringList officeRows(const db::ConnectionParams& main) {
    // Each call opens its own attachment and transaction, so rows committed by an earlier run are
    // seen.
    db::Attachment attachment;
    attachment.open(main);
    db::Transaction transaction(attachment);
    QStringList rows;
    // Each query is ordered by its key and cells are joined with '|', so a row reads like
    // "admin|…" and two snapshots compare as lists.
    for (const char* sql : {"select name, text from fuzuxinxi order by name, text",
                            "select NAME, PW, pjxie, kxie from YONGHUMING order by NAME",
                            "select userid, mpasswords, MCK, MGL from musertable order by userid"}) {
        db::Statement select(transaction, QString::fromLatin1(sql));
        select.execute();
        while (select.next()) {
            QStringList cells;
            for (int i = 0; i < select.columnCount(); ++i)
                cells << select.value(i).toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

// found tells a missing row from a row whose text is empty, since both give an empty string.
QString settingText(const db::ConnectionParams& main, const QString& name, bool* found = nullptr) {
    db::Attachment attachment;
    attachment.open(main);
    db::Transaction transaction(attachment);
    db::Statement select(transaction, QStringLiteral("select text from fuzuxinxi where name = :name"));
    select.setParam("name", name);
    select.execute();
    const bool there = select.next();
    if (found)
        *found = there;
    return there ? select.value(0).toString() : QString();
}

void execute(const db::ConnectionParams& main, const QString& sql) {
    db::Attachment attachment;
    attachment.open(main);
    db::Transaction transaction(attachment);
    db::Statement::executeImmediate(transaction, sql);
    // Committed so that later attachments see the change.
    transaction.commit();
}

// The catalogue program's login service on the office's main database.
bool catalogueLogsIn(const QString& infIniPath, const QString& user, const QString& password) {
    // Connects as the catalogue program would: the main database and its credentials come from
    // inf.ini, and the login goes through LoginService with BoxPrompts; done reports whether the
    // user got in.
    const picture::ConnectionSettings connection =
        picture::ConnectionSettings::fromInfIni(InfIni::read(infIniPath));
    db::ConnectionParams main;
    main.database = connection.MainDatabasePath;
    main.user = connection.MainUser;
    main.password = connection.MainPassword;
    picture::CatalogueDataModule data;
    data.connectMain(main);
    userprompts::BoxPrompts prompts;
    picture::LoginService login(data.IBTransaction1, prompts);
    return login.login(user, password).done;
}

// The templates and workstation files the programs name, by the path they look them up under.
const char* const namedFiles[] = {"fr3_files/入库单.fr3",
                                  "fr3_files/bom档案.fr3",
                                  "fr3_files/bom档案-1.fr3",
                                  "fr3_files/bom档案-2.fr3",
                                  "fr3_files/bom档案-3.fr3",
                                  "fr3_files/激光打条码.fr3",
                                  "fr3_files/通用条码.fr3",
                                  "fr3_files/order.fr3",
                                  "fr3_files/order2.fr3",
                                  "fr3_files/liuchengdan.fr3",
                                  "打印模板/list.txt",
                                  "打印模板/listbom.txt",
                                  "打印模板/new.htm",
                                  "打印模板/中文/工艺单.htm",
                                  "打印模板/中文/客户.htm",
                                  "打印模板/中文/订单.htm",
                                  "打印模板/中文/图片订单.htm",
                                  "打印模板/中文/订单bom.htm",
                                  "打印模板/中文/转单bom.htm",
                                  "打印模板/中文/订单状态bom.htm",
                                  "打印模板/中文/工序管理bom.htm",
                                  "打印模板/中文/已确认订单.htm",
                                  "打印模板/中文/已转单订单.htm",
                                  "打印模板/中文/生产中订单.htm",
                                  "打印模板/中文/待发货订单.htm",
                                  "打印模板/中文/待结帐订单.htm",
                                  "打印模板/中文/历史订单.htm",
                                  "打印模板/英文/客户.htm",
                                  "打印模板/英文/订单.htm",
                                  "打印模板/英文/图片订单.htm",
                                  "打印模板/英文/订单bom.htm",
                                  "打印模板/英文/转单bom.htm",
                                  "打印模板/英文/订单状态bom.htm",
                                  "打印模板/英文/工序管理bom.htm",
                                  "打印模板/英文/已确认订单.htm",
                                  "打印模板/英文/已转单订单.htm",
                                  "打印模板/英文/生产中订单.htm",
                                  "打印模板/英文/待发货订单.htm",
                                  "打印模板/英文/待结帐订单.htm",
                                  "打印模板/英文/历史订单.htm",
                                  "打印模板/临时报表/临时单.htm",
                                  "打印模板/临时报表/报价单.htm",
                                  "打印模板/临时报表/客户标签.htm",
                                  "打印模板/临时报表/Quotation.htm",
                                  "打印模板/excel/订单.xlsx",
                                  "打印模板/自定义/流程单1.xlsx",
                                  "配件仓设置.txt",
                                  "颜色.txt",
                                  "glinfo.txt",
                                  "codemob.mob"};

// A new office holds every settings row with a value the programs can read, every template and
// workstation file the programs name, in the format its reader expects, and the administrator of
// both programs, whose password is said once and kept nowhere in the clear.
TEST(NewOffice, HoldsEverythingTheProgramsAskForByName) {
    QTemporaryDir folder;
    // Builds a new office in an empty folder from the source schema; its main database is then
    // opened embedded, by file path.
    const officesetup::OfficeReport report = officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    const db::ConnectionParams main = TestOffice::embeddedParams(folder.filePath("main.fdb"));

    // Every default from settingDefaults() must be stored with exactly its text; found catches a
    // row that is missing rather than empty.
    for (const auto& [name, text] : officesetup::settingDefaults()) {
        bool found = false;
        EXPECT_EQ(settingText(main, name, &found), text) << name.toStdString();
        EXPECT_TRUE(found) << name.toStdString();
    }
    // The order program refuses to price a product without these, each a whole number.
    for (const char* rate : {"xiaosoufei", "guanlifei", "caiwufei", "shuiwufei", "zhizaofei"}) {
        bool whole = false;
        // toInt sets whole only for text that parses as an integer, so "12" passes while "12.5" or
        // "" fails.
        settingText(main, rate).toInt(&whole);
        EXPECT_TRUE(whole) << rate;
    }

    for (const char* name : namedFiles) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFileInfo(path).isFile());
        if (path.endsWith(".fr3")) {
            EXPECT_TRUE(fileBytes(path).startsWith("<?xml")); // read as templates in OfficeTemplatesTest
        } else if (path.endsWith(".xlsx")) {
            // An .xlsx counts as readable when TemplateWorkbook opens it with a copy target in a
            // scratch folder.
            sheet::TemplateWorkbook workbook;
            QTemporaryDir target;
            EXPECT_TRUE(workbook.open(path, target.filePath("copy.xlsx"))) << workbook.error().toStdString();
        } else {
            // The workstation's text files are GBK, as their readers take them.
            const QByteArray bytes = fileBytes(path);
            // Decoding and re-encoding must give back the same bytes.
            EXPECT_EQ(gbk::encode(gbk::decode(bytes)), bytes);
            // Text written as UTF-8 would decode to readable Chinese such as 配件, which GBK bytes
            // do not.
            EXPECT_FALSE(QString::fromUtf8(bytes).contains(QStringLiteral("配件"))) << "written as UTF-8";
        }
    }

    // The first run makes the administrator, named admin, with a password of at least 8 characters
    // shown in the summary; that password must log in, and the same password with "x" appended
    // must not.
    EXPECT_TRUE(report.administratorMade);
    EXPECT_EQ(report.administrator.name, QStringLiteral("admin"));
    ASSERT_GE(report.administrator.password.size(), 8);
    EXPECT_TRUE(report.summary().contains(report.administrator.password));
    EXPECT_TRUE(catalogueLogsIn(folder.filePath("inf.ini"), "admin", report.administrator.password));
    EXPECT_FALSE(catalogueLogsIn(folder.filePath("inf.ini"), "admin", report.administrator.password + "x"));
    const QStringList rows = officeRows(main);
    EXPECT_TRUE(
        std::any_of(rows.begin(), rows.end(), [](const QString& row) { return row.startsWith("admin|"); }));
    // The admin row exists, yet no row and no file of the office holds the password as plain text.
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(report.administrator.password)) << row.toStdString();
    const QMap<QString, QByteArray> files = officeFiles(folder.path());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_FALSE(it.value().contains(report.administrator.password.toUtf8())) << it.key().toStdString();
}

// A run over an office in use changes nothing it finds, adds what was deleted and says so.
TEST(NewOffice, ASecondRunChangesNothingAndAddsOnlyWhatIsMissing) {
    QTemporaryDir folder;
    const QString password =
        officesetup::makeOffice(folder.path(), sourceSchemaFolder()).administrator.password;
    const db::ConnectionParams main = TestOffice::embeddedParams(folder.filePath("main.fdb"));
    // The office makes the templates and settings its own.
    QFile own(folder.filePath("打印模板/中文/订单.htm"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write(gbk::encode(QStringLiteral("<p>本公司的订单 {订单号}</p>")));
    own.close();
    execute(main, "update fuzuxinxi set text = '7' where name = 'xiaosoufei'");
    execute(main, "update musertable set MGL = '' where userid = 'admin'");
    // Snapshots are taken after the edits, so the second run must keep those edits.
    const QMap<QString, QByteArray> files = officeFiles(folder.path());
    const QStringList rows = officeRows(main);

    const officesetup::OfficeReport again = officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    // The second run adds nothing, makes no administrator, reports no password, and leaves files
    // and rows exactly as they were.
    EXPECT_TRUE(again.added.isEmpty()) << again.added.join(", ").toStdString();
    EXPECT_FALSE(again.administratorMade);
    EXPECT_TRUE(again.administrator.password.isEmpty());
    EXPECT_EQ(officeFiles(folder.path()), files);
    EXPECT_EQ(officeRows(main), rows);

    // What the user deleted comes back, and only that; the order program's administrator gets
    // the catalogue's stored password, so the old login works in both.
    QFile::remove(folder.filePath("fr3_files/bom档案.fr3"));
    QFile::remove(folder.filePath("配件仓设置.txt"));
    execute(main, "delete from fuzuxinxi where name = 'guanlifei'");
    execute(main, "delete from musertable");
    const officesetup::OfficeReport third = officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    // added lists the setting first, then the order program's administrator, then the files, in
    // that order.
    EXPECT_EQ(third.added,
              QStringList({QStringLiteral("设置 guanlifei"), QStringLiteral("订单程序的管理员 admin"),
                           QStringLiteral("fr3_files/bom档案.fr3"), QStringLiteral("配件仓设置.txt")}));
    EXPECT_TRUE(third.summary().contains(QStringLiteral("fr3_files/bom档案.fr3")));
    // No new administrator is reported, the edited setting and template stay, and the restored
    // musertable row matches the first run's password.
    EXPECT_FALSE(third.administratorMade);
    EXPECT_EQ(settingText(main, "xiaosoufei"), QStringLiteral("7"));
    EXPECT_EQ(fileBytes(folder.filePath("打印模板/中文/订单.htm")), files.value("打印模板/中文/订单.htm"));
    db::Attachment attachment;
    attachment.open(main);
    db::Transaction transaction(attachment);
    db::Statement select(transaction, "select mpasswords from musertable where userid = 'admin'");
    select.execute();
    ASSERT_TRUE(select.next());
    EXPECT_TRUE(passwordhash::matches(select.value(0).toString(), password));
}

// inf.ini names the databases the programs open: the tool completes those, or says why it cannot,
// and never makes databases beside it that nobody opens.
TEST(NewOffice, WorksOnTheDatabasesInfIniNames) {
    // Another office provides the databases, so the tool's folder holds only the inf.ini that
    // names them.
    TestOffice elsewhere; // its databases, in another folder
    QTemporaryDir folder;
    const QString user = InfIni::encipherCredential("SYSDBA");
    const QString password = InfIni::encipherCredential("masterkey");
    ASSERT_TRUE(
        InfIni::write(folder.filePath("inf.ini"),
                      InfIni::connectionValues(elsewhere.path("main.fdb"), "SYSDBA", "masterkey",
                                               elsewhere.path("picture.fdb"), "SYSDBA", "masterkey")));
    const officesetup::OfficeReport report = officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    // No database files are made beside inf.ini; the settings go into the named main database, and
    // the admin login works through that inf.ini.
    EXPECT_FALSE(QFile::exists(folder.filePath("main.fdb")));
    EXPECT_FALSE(QFile::exists(folder.filePath("picture.fdb")));
    bool found = false;
    settingText(elsewhere.mainParams(), "xiaosoufei", &found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(report.administratorMade);
    EXPECT_TRUE(catalogueLogsIn(folder.filePath("inf.ini"), "admin", report.administrator.password));

    // A server that does not answer: refused with the way to make its databases.
    QTemporaryDir serverOffice;
    ASSERT_TRUE(InfIni::write(serverOffice.filePath("inf.ini"),
                              InfIni::connectionValues("127.0.0.1/1:/nowhere/main.fdb", "SYSDBA", "pw",
                                                       "127.0.0.1/1:/nowhere/picture.fdb", "SYSDBA", "pw")));
    // makeOffice must throw a runtime_error naming "serverset --create"; returning normally is a
    // failure.
    try {
        officesetup::makeOffice(serverOffice.path(), sourceSchemaFolder());
        ADD_FAILURE() << "an office whose databases cannot be reached was reported as made";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("serverset --create")) << error.what();
    }
    // After the refusal the folder still holds only inf.ini.
    EXPECT_EQ(QDir(serverOffice.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"inf.ini"});
}

// The set-up window's "创建数据库" makes the same office and shows the administrator's login in
// its closing message, once.
TEST(NewOffice, TheSetupWindowShowsTheLoginItMade) {
    QTemporaryDir folder;
    // The window writes inf.ini in the temporary folder, and the settings place both databases
    // there too.
    ServerSetupWindow window(folder.filePath("inf.ini"));
    ServerSettings settings;
    settings.mainAddress = folder.filePath("main.fdb");
    settings.pictureAddress = folder.filePath("picture.fdb");
    settings.mainUser = settings.pictureUser = "SYSDBA";
    settings.mainPassword = settings.picturePassword = "masterkey";
    window.setSettings(settings);
    // Ticks every box whose text starts with 创建数据库, so saving also makes the office.
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (box->text().startsWith(QStringLiteral("创建数据库")))
            box->setChecked(true);
    // The schema folder is set in the environment only for the save, then removed so later tests
    // do not inherit it.
    qputenv("OMRANE_SCHEMA_DIR", sourceSchemaFolder().toUtf8());
    ui::Responder responder;
    responder.onMessage("设置已保存", ui::Button::Ok);
    EXPECT_TRUE(window.save());
    qunsetenv("OMRANE_SCHEMA_DIR");
    ASSERT_FALSE(responder.shown().isEmpty());
    // The last message shown is the closing one; the regular expression takes the non-space text
    // after "密码：" as the password, which must log in as admin.
    const QString closing = responder.shown().last().request.text;
    const QRegularExpressionMatch password =
        QRegularExpression(QStringLiteral("密码：(\\S+)")).match(closing);
    ASSERT_TRUE(password.hasMatch()) << closing.toStdString();
    EXPECT_TRUE(catalogueLogsIn(folder.filePath("inf.ini"), "admin", password.captured(1)));
    EXPECT_TRUE(QFile::exists(folder.filePath("打印模板/中文/工艺单.htm")));
}

// exitCode stays -1 when the tool timed out or did not exit normally.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs picture-office from the build folder in the given working folder, without the home variable
// and with the source schema folder.
ToolRun runOfficeTool(const QStringList& arguments, const QString& workingFolder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("OMRANE_HOME");
    environment.insert("OMRANE_SCHEMA_DIR", sourceSchemaFolder());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(QString(OMRANE_BIN_DIR) + "/picture-office", arguments);
    ToolRun run;
    // Waits up to 120 s; on timeout the tool is killed and the default run, with empty output, is
    // returned.
    if (!process.waitForFinished(120000)) {
        process.kill();
        return run;
    }
    // A crash gives -1 rather than a code that could pass for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The office tool reads its options: help and wrong options make no office; a folder does, and
// the login is printed the first time only.
TEST(NewOffice, TheOfficeToolReadsItsOptions) {
    QTemporaryDir work;
    const ToolRun help = runOfficeTool({"--help"}, work.path());
    EXPECT_EQ(help.exitCode, 0) << help.errors.toStdString();
    EXPECT_TRUE(help.output.contains("Usage")) << help.output.toStdString();
    // An unknown option exits with 2 and points to --help on standard error; neither run leaves
    // anything in the folder.
    const ToolRun wrong = runOfficeTool({"--frobnicate"}, work.path());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.errors.contains("--help"));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The folder argument is relative to the working folder, so office/ is made there; the first
    // run prints the password, and the second prints none and says nothing was added.
    const ToolRun first = runOfficeTool({"office"}, work.path());
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    EXPECT_TRUE(first.output.contains(QStringLiteral("密码："))) << first.output.toStdString();
    EXPECT_TRUE(QFile::exists(work.filePath("office/fr3_files/bom档案.fr3")));
    const ToolRun second = runOfficeTool({"office"}, work.path());
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_FALSE(second.output.contains(QStringLiteral("密码："))) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("没有添加"))) << second.output.toStdString();
}

} // namespace
