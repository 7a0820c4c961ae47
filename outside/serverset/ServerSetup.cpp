/*
 * Carries out the set-up without a window, in a fixed order in save. It trims and validates the
 * settings, checks that the folder of inf.ini can be written, creates both databases when asked,
 * attaches to each with its login, writes inf.ini, and completes the office for new databases.
 * Every step up to writing inf.ini runs before the file is touched. Every failure surfaces as a
 * SetupError naming the database concerned.
 */
#include "ServerSetup.h"

#include <QFile>
#include <QFileInfo>

#include "DatabaseSetup.h"
#include "DbError.h"
#include "Gbk.h"
#include "InfIni.h"
#include "SetupError.h"

namespace {

using Database = ServerSettings::Database;
// Main comes first in every loop, so when both databases are wrong the message names the main one.
constexpr Database bothDatabases[] = {Database::Main, Database::Picture};

// Longer values are cut by the programs that read inf.ini.
constexpr int maximumBytes = 255;

QString describe(Database database, const QString& address) {
    return QStringLiteral("%1（%2）").arg(ServerSettings::databaseName(database), address);
}

// Rejects a value that inf.ini could not hold whole: a line break, a character GBK cannot encode,
// or more than maximumBytes GBK bytes. For example, 128 Chinese characters take 256 bytes and are
// refused.
void checkValue(Database database, const QString& what, const QString& value) {
    const QString name = ServerSettings::databaseName(database);
    if (value.contains('\n') || value.contains('\r'))
        throw SetupError(QStringLiteral("%1的%2不能含有换行。").arg(name, what));
    if (!gbk::firstUnencodable(value).isEmpty())
        throw SetupError(QStringLiteral("%1的%2含有 GBK 无法存放的字符。").arg(name, what));
    if (gbk::byteLength(value) > maximumBytes)
        throw SetupError(QStringLiteral("%1的%2超过 %3 字节。").arg(name, what).arg(maximumBytes));
}

// A refused login gets its own message; any other database error is passed on with its text after
// "无法连接：".
SetupError connectionError(Database database, const QString& address, const db::Error& error) {
    if (error.isLoginRefused())
        return SetupError(describe(database, address) + QStringLiteral("拒绝了登录：用户名或密码不对。"),
                          error);
    return SetupError(describe(database, address) + QStringLiteral("无法连接：") + error.message(), error);
}

// True when the database answers the login, false when there is none to attach to.
bool exists(const ServerSettings& settings, Database database, int connectTimeoutSeconds) {
    // A local address counts as existing when the file is there; only a server address is probed
    // by attaching.
    const db::ConnectionParams params = settings.params(database, connectTimeoutSeconds);
    if (!db::Attachment::isRemoteAddress(params.database))
        return QFileInfo::exists(params.database);
    try {
        db::Attachment attachment;
        attachment.open(params);
        attachment.close();
        return true;
    } catch (const db::Error& error) {
        // A refused login shows that something answered at the address, so it is raised as an
        // error instead of being read as absent.
        if (error.isLoginRefused())
            throw connectionError(database, params.database, error);
        // No such file, or a server that cannot be reached: creating it will tell which.
        return false;
    }
}

} // namespace

void ServerSetup::validate(const ServerSettings& settings) {
    for (Database database : bothDatabases) {
        const db::ConnectionParams params = settings.params(database, 0);
        const QString name = ServerSettings::databaseName(database);
        // An empty address or user name is reported before any content check, one database at a
        // time.
        if (params.database.isEmpty())
            throw SetupError(QStringLiteral("请填写%1的地址。").arg(name));
        if (params.user.isEmpty())
            throw SetupError(QStringLiteral("请填写%1的用户名。").arg(name));
        checkValue(database, QStringLiteral("地址"), params.database);
        checkValue(database, QStringLiteral("用户名"), params.user);
        checkValue(database, QStringLiteral("密码"), params.password);
    }
    // The picture tables and the main tables live in two databases; one file cannot be both.
    if (settings.mainAddress == settings.pictureAddress)
        throw SetupError(
            QStringLiteral("主数据库和图片数据库不能是同一个地址（%1）。").arg(settings.mainAddress));
}

void ServerSetup::checkConnections(const ServerSettings& settings, int connectTimeoutSeconds) {
    for (Database database : bothDatabases) {
        const db::ConnectionParams params = settings.params(database, connectTimeoutSeconds);
        try {
            db::Attachment attachment;
            attachment.open(params);
            attachment.close();
        } catch (const db::Error& error) {
            throw connectionError(database, params.database, error);
        }
    }
}

void ServerSetup::createDatabases(const ServerSettings& settings, const Options& options) {
    // Both databases are probed before either is created, so an existing one stops the run with
    // nothing made.
    for (Database database : bothDatabases)
        if (exists(settings, database, options.connectTimeoutSeconds))
            throw SetupError(
                describe(database, settings.params(database, 0).database) +
                QStringLiteral("已经存在，没有覆盖它，也没有创建另一个数据库。要沿用已有的数据库，"
                               "请不选创建数据库（命令行去掉 --create）再保存。"));

    // An empty schemaFolder in the options means dbsetup::schemaFolder().
    const QString schema = options.schemaFolder.isEmpty() ? dbsetup::schemaFolder() : options.schemaFolder;
    const db::ConnectionParams main = settings.params(Database::Main, options.connectTimeoutSeconds);
    const db::ConnectionParams picture = settings.params(Database::Picture, options.connectTimeoutSeconds);
    try {
        dbsetup::createDatabase(main, dbsetup::Kind::Main, schema);
    } catch (const db::Error& error) {
        throw SetupError(
            describe(Database::Main, main.database) + QStringLiteral("创建失败：") + error.message(), error);
    }
    try {
        dbsetup::createDatabase(picture, dbsetup::Kind::Picture, schema);
    } catch (const db::Error& error) {
        QString message =
            describe(Database::Picture, picture.database) + QStringLiteral("创建失败：") + error.message();
        // A new, empty main database is all that would be left; removing it lets the next try
        // start clean. On a server we cannot remove files, so say where it lies.
        if (!db::Attachment::isRemoteAddress(main.database))
            QFile::remove(main.database);
        else
            message += QStringLiteral("\n已建好的主数据库留在 %1，再试之前请先删掉它。").arg(main.database);
        throw SetupError(message, error);
    }
}

officesetup::OfficeReport ServerSetup::save(const ServerSettings& typed, const QString& infIniPath,
                                            const Options& options) {
    // Trimming here lets callers pass the fields as typed; validation and every later step see the
    // trimmed values.
    const ServerSettings settings = typed.trimmed();
    validate(settings);

    // Found out before any database is made, so that a bad folder leaves nothing behind.
    const QFileInfo folder(QFileInfo(infIniPath).absolutePath());
    if (!folder.isDir())
        throw SetupError(QStringLiteral("文件夹 %1 不存在，无法写入 inf.ini。").arg(folder.filePath()));
    if (!folder.isWritable())
        throw SetupError(QStringLiteral("文件夹 %1 不能写入，无法写入 inf.ini。").arg(folder.filePath()));

    // Creation comes before the connection check, so a fresh database is then attached to with the
    // same login.
    if (options.createDatabases)
        createDatabases(settings, options);
    checkConnections(settings, options.connectTimeoutSeconds);

    QString error;
    // Nothing has been written to inf.ini up to here, so every earlier failure leaves the old file
    // as it was.
    if (!InfIni::write(infIniPath, settings.infIniValues(), &error))
        throw SetupError(QStringLiteral("inf.ini 没有写入：") + error);
    // Without creation the report is empty; both callers print it only when creating.
    if (!options.createDatabases)
        return {};
    // Nobody could log in to a database that has no user, nor print without the templates.
    const db::ConnectionParams main = settings.params(Database::Main, options.connectTimeoutSeconds);
    try {
        // The office is completed in the folder of inf.ini with the main login. A database error
        // is told apart from any other failure to write the files, and both messages ask for
        // picture-office to be run again.
        return officesetup::completeOffice(QFileInfo(infIniPath).absolutePath(), main);
    } catch (const db::Error& error) {
        throw SetupError(describe(Database::Main, main.database) +
                             QStringLiteral("已创建，但管理员和设置没有写入：") + error.message() +
                             QStringLiteral("\n请再运行 picture-office 补上。"),
                         error);
    } catch (const std::exception& error) {
        throw SetupError(QStringLiteral("数据库已创建，但办公室文件没有写全：") +
                         QString::fromUtf8(error.what()) +
                         QStringLiteral("\n请再运行 picture-office 补上。"));
    }
}
