/*
 * Makes or completes an office folder. makeOffice settles the main and picture databases, either
 * from an existing inf.ini or as new embedded files in the folder, creates the local ones that are
 * missing, and writes inf.ini only when there was none; it then calls completeOffice.
 * completeOffice adds the missing setting and administrator rows in one transaction on the main
 * database, commits, and only then copies missing templates, office files, workbooks and
 * emoticons. Nothing already present is replaced, and each step adds what it made to one
 * OfficeReport.
 */
#include "OfficeSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <stdexcept>

#include "AppFolder.h"
#include "ConversionError.h"
#include "DbError.h"
#include "Gbk.h"
#include "InfIni.h"
#include "OfficeEmoticons.h"
#include "OfficeWorkbooks.h"
#include "PasswordHash.h"
#include "Statement.h"
#include "Transaction.h"

namespace officesetup {

namespace {

const QString AdministratorName = QStringLiteral("admin");
const QString TemplateResources = QStringLiteral(":/office/templates");
const QString OfficeFileResources = QStringLiteral(":/office/office");
const QString TemplateFolderName = QStringLiteral("fr3_files");
const QString DatabaseUser = QStringLiteral("SYSDBA");

// Draws each character from the system generator over 56 letters and digits; l, o, I, O, 0 and 1
// are not among them.
QString randomPassword(int length) {
    static const QString alphabet =
        QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < length; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(alphabet.size()))];
    return password;
}

void ownerOnly(const QString& path) {
    // Leaves reading and writing to the owner alone; used for the database files made here and for
    // a new inf.ini.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// QSaveFile writes beside the target and commits over it, so a failed write leaves an existing
// file as it was; any failure throws with the path.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw std::runtime_error((path + ": " + file.errorString()).toStdString());
}

// Only the path, SYSDBA and the password are set; the other fields keep their defaults.
db::ConnectionParams embedded(const QString& path, const QString& password) {
    db::ConnectionParams params;
    params.database = path;
    params.user = DatabaseUser;
    params.password = password;
    return params;
}

// The value is bound as :v, so each query passed in must use that name; the count is 0 when the
// query gives no row.
int countRows(db::Transaction& transaction, const QString& sql, const QString& value) {
    db::Statement statement(transaction, sql);
    statement.setParam("v", value);
    statement.execute();
    const int count = statement.next() ? statement.value(0).toInt() : 0;
    statement.close();
    return count;
}

// Gives the empty text when no row has the name; the callers tell a missing row from an empty
// password with countRows.
QString storedPassword(db::Transaction& transaction, const QString& sql, const QString& name) {
    db::Statement statement(transaction, sql);
    statement.setParam("name", name);
    statement.execute();
    return statement.next() ? statement.value(0).toString() : QString();
}

QStringList installSettings(db::Transaction& transaction) {
    QStringList added;
    // One prepared insert is reused for every missing name; names already present keep their text.
    db::Statement insert(transaction, QStringLiteral("insert into fuzuxinxi(name,text) values(:name,:text)"));
    for (const auto& [name, text] : settingDefaults()) {
        if (countRows(transaction, QStringLiteral("select count(*) from fuzuxinxi where name = :v"), name) >
            0)
            continue;
        insert.setParam("name", name);
        insert.setParam("text", text);
        insert.execute();
        added << QStringLiteral("设置 %1").arg(name);
    }
    return added;
}

// Every right of the catalogue program, the parts rights with locking and deleting.
void insertCatalogueAdministrator(db::Transaction& transaction, const QString& name,
                                  const QString& password) {
    static const QStringList rights{"bkan",  "bxie",   "cgkan",  "cgxie", "pjkan", "zkan",  "kxie",
                                    "kkan",  "pckkan", "pckxie", "khkan", "khxie", "dgkan", "dgxie",
                                    "zdkan", "zdxie",  "cpkan",  "cpxie", "sfkan", "sfxie"};
    // Columns and values grow in the same loop, so the nth right meets the nth '是'; pjxie alone
    // gets '是全'.
    QString columns = QStringLiteral("NAME,PW,pjxie");
    QString values = QStringLiteral(":name,:pw,'是全'");
    for (const QString& right : rights) {
        columns += ',' + right;
        values += QStringLiteral(",'是'");
    }
    db::Statement statement(transaction, "insert into YONGHUMING(" + columns + ") values(" + values + ")");
    statement.setParam("name", name);
    statement.setParam("pw", password);
    statement.execute();
}

// Every right on every module the order program's windows ask for.
void insertOrderAdministrator(db::Transaction& transaction, const QString& name, const QString& password) {
    static const QStringList modules{"客户管理", "订单录入",   "转单",     "订单状态", "工序管理",
                                     "全部工序", "外购件备料", "用户管理", "系统设置", "生产消息",
                                     "$发货",    "$结帐",      "$计件工资"};
    // Example: the thirteen modules joined as "客户管理;订单录入;…;$计件工资;", with a trailing ";", go into
    // all seven right columns MCK … MGL.
    QString list;
    for (const QString& module : modules)
        list += module + ';';
    db::Statement insert(
        transaction,
        QStringLiteral("insert into musertable(userid,mpasswords,userregdate,MCK,MSR,MXG,MSC,MSH,"
                       "MDY,MGL) values(:name,:pw,current_date,:r1,:r2,:r3,:r4,:r5,:r6,:r7)"));
    insert.setParam("name", name);
    insert.setParam("pw", password);
    for (int i = 1; i <= 7; ++i)
        insert.setParam(QStringLiteral("r%1").arg(i), list);
    insert.execute();
}

// The administrator of both programs. A program that has the administrator already keeps its
// row; the other one gets the same stored password, so one login works in both. Only when
// neither has one is a password chosen, and it leaves this routine in the clear once.
AdministratorLogin installAdministrators(db::Transaction& transaction, QStringList& added, bool& made) {
    AdministratorLogin login{AdministratorName, {}};
    // Example: YONGHUMING has admin and musertable has none, so made is false, musertable gets
    // YONGHUMING's stored PW as it stands, and login.password stays empty.
    const QString cataloguePassword = storedPassword(
        transaction, QStringLiteral("select PW from YONGHUMING where NAME = :name"), login.name);
    const QString orderPassword = storedPassword(
        transaction, QStringLiteral("select mpasswords from musertable where userid = :name"), login.name);
    const bool hasCatalogue =
        countRows(transaction, QStringLiteral("select count(*) from YONGHUMING where NAME = :v"),
                  login.name) > 0;
    const bool hasOrder =
        countRows(transaction, QStringLiteral("select count(*) from musertable where userid = :v"),
                  login.name) > 0;
    made = !hasCatalogue && !hasOrder;
    QString stored;
    // Only the hash from passwordhash goes into either table; the plain password survives only in
    // the returned login.
    if (made) {
        login.password = randomPassword(12);
        stored = passwordhash::hash(login.password);
    } else {
        stored = hasCatalogue ? cataloguePassword : orderPassword;
    }
    if (!hasCatalogue) {
        insertCatalogueAdministrator(transaction, login.name, stored);
        added << QStringLiteral("目录程序的管理员 %1").arg(login.name);
    }
    if (!hasOrder) {
        insertOrderAdministrator(transaction, login.name, stored);
        added << QStringLiteral("订单程序的管理员 %1").arg(login.name);
    }
    return login;
}

bool holdsFileNamed(const QString& folder, const QString& name) {
    // Searches every subfolder as well, so a template the office moved below fr3_files still
    // counts as present.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A file the office holds under that relative name, each part matched without regard to case.
bool officeHolds(const QString& folder, const QString& relative) {
    return QFileInfo::exists(AppFolder::findFileIn(folder, relative));
}

// Where a new file of that relative name goes: into the folders the office has already, whatever
// their letter case.
QString newFilePath(const QString& folder, const QString& relative) {
    // Example: "a/b/c.txt" puts c.txt into the folder findFileIn gives for "a/b"; a name without a
    // slash goes straight into the folder.
    const qsizetype slash = relative.lastIndexOf('/');
    if (slash < 0)
        return QDir(folder).filePath(relative);
    return QDir(AppFolder::findFileIn(folder, relative.left(slash))).filePath(relative.mid(slash + 1));
}

void connectTo(const db::ConnectionParams& params, const QString& what) {
    // Opens and closes the database only to prove that the login works; a db::Error becomes a
    // runtime_error that points to serverset.
    try {
        db::Attachment attachment;
        attachment.open(params);
        attachment.close();
    } catch (const db::Error& error) {
        throw std::runtime_error(
            QStringLiteral("inf.ini 指定的%1 %2 无法连接：%3\n服务器上的数据库请用 serverset --create "
                           "创建（或检查 inf.ini 中的登录），再运行本工具。")
                .arg(what, params.database, error.message())
                .toStdString());
    }
}

} // namespace

// Lists what was added; the password appears only when this run made the administrator.
QString OfficeReport::summary() const {
    QString text;
    if (added.isEmpty())
        text += QStringLiteral("办公室已经完整，没有添加任何内容。\n");
    else
        text += QStringLiteral("已添加：\n  ") + added.join(QStringLiteral("\n  ")) + '\n';
    if (administratorMade)
        text += QStringLiteral(
                    "管理员（两个程序相同）：\n  用户名：%1\n  密码：%2\n请记下密码：它只显示这一次。\n")
                    .arg(administrator.name, administrator.password);
    else
        text += QStringLiteral("管理员 %1 已经存在，密码不变。\n").arg(administrator.name);
    return text;
}

const QList<QPair<QString, QString>>& settingDefaults() {
    // Company data starts empty and is filled on the settings page, which only updates rows that
    // exist. Fee rates start at 0 % (no surcharge until the office sets its own), the barcode
    // coefficient at 4 (the value the order program takes without a row), the view level at 9
    // (everything shown).
    static const QList<QPair<QString, QString>> rows{
        {"gsm", ""},        {"gsdz", ""},         {"frdb", ""},       {"ydong", ""},     {"dianha", ""},
        {"dianhb", ""},     {"czen", ""},         {"dyou", ""},       {"wzi", ""},       {"bzu", ""},
        {"hdzh", ""},       {"zhizaofei", "0"},   {"guanlifei", "0"}, {"caiwufei", "0"}, {"xiaosoufei", "0"},
        {"shuiwufei", "0"}, {"tiaomaxishu", "4"}, {"SV_hide", "9"},   {"gx_paixu", ""}};
    return rows;
}

QStringList officeTemplates() {
    // Resource names are sorted by name, so the copies and the report follow a fixed order.
    return QDir(TemplateResources).entryList(QDir::Files, QDir::Name);
}

QStringList installTemplates(const QString& folder) {
    // mkpath also succeeds on an existing folder; only a folder that cannot be made throws.
    const QString target = QDir(folder).absoluteFilePath(TemplateFolderName);
    if (!QDir().mkpath(target))
        throw std::runtime_error(("cannot make the template folder " + target).toStdString());
    QStringList copied;
    for (const QString& name : officeTemplates()) {
        // The office's own template of that name stays, whatever it holds.
        if (holdsFileNamed(target, name))
            continue;
        QFile source(TemplateResources + '/' + name);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read the template " + name).toStdString());
        // Templates are copied as raw bytes, unlike the office files below, which are re-encoded.
        writeWhole(QDir(target).filePath(name), source.readAll());
        copied << name;
    }
    return copied;
}

QStringList installOfficeFiles(const QString& folder) {
    QStringList written;
    QDirIterator files(OfficeFileResources, QDir::Files, QDirIterator::Subdirectories);
    QStringList names;
    // Strips the resource root and its slash, which leaves each path relative to the office
    // folder.
    while (files.hasNext())
        names << files.next().mid(OfficeFileResources.size() + 1);
    // Sorted so that the files are written and reported in a fixed order.
    names.sort();
    for (const QString& relative : names) {
        if (officeHolds(folder, relative))
            continue;
        QFile source(OfficeFileResources + '/' + relative);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read the office file " + relative).toStdString());
        // Kept readable (UTF-8) with the programs; the workstation's text files are GBK.
        writeWhole(newFilePath(folder, relative), gbk::encode(QString::fromUtf8(source.readAll())));
        written << relative;
    }
    for (const OfficeWorkbook& workbook : officeWorkbooks()) {
        bool held = false;
        // A workbook counts as present when the office holds any of its alternative names; a new
        // one is written under the first name.
        for (const QString& alternative : workbook.alternatives)
            held = held || officeHolds(folder, alternative);
        if (held)
            continue;
        const QString path = newFilePath(folder, workbook.alternatives.first());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        if (!workbook.write(path, &error))
            throw std::runtime_error((path + ": " + error).toStdString());
        written << workbook.alternatives.first();
    }
    // The messenger's emoticons and the picker's sheet.
    written << officeemoticons::install(folder);
    return written;
}

OfficeReport completeOffice(const QString& folder, const db::ConnectionParams& mainDatabase) {
    OfficeReport report;
    db::Attachment attachment;
    attachment.open(mainDatabase);
    db::Transaction transaction(attachment);
    // Settings and administrators share one transaction, so they are committed together, and the
    // commit comes before any file is touched.
    report.added << installSettings(transaction);
    report.administrator = installAdministrators(transaction, report.added, report.administratorMade);
    transaction.commit();
    attachment.close();

    for (const QString& name : installTemplates(folder))
        report.added << TemplateFolderName + '/' + name;
    report.added << installOfficeFiles(folder);
    return report;
}

OfficeReport makeOffice(const QString& folder, const QString& schemaDir) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(("cannot make the office folder " + folder).toStdString());
    // A path with no readable file reads as absent, which selects the embedded set-up below.
    const QString iniPath = AppFolder::findFileIn(dir.absolutePath(), InfIni::fileName());
    const InfIni existing = InfIni::read(iniPath);

    QStringList madeHere;
    db::ConnectionParams main;
    db::ConnectionParams picture;
    if (existing.exists()) {
        // The databases the programs will open are the ones inf.ini names, wherever they lie.
        try {
            // A stored login that cannot be deciphered raises ConversionError, which becomes a
            // message pointing to serverset.
            main = {existing.value(QStringLiteral("svname")), existing.credential(QStringLiteral("usname")),
                    existing.credential(QStringLiteral("uspw"))};
            picture = {existing.value(QStringLiteral("svnamepic")),
                       existing.credential(QStringLiteral("usnamepic")),
                       existing.credential(QStringLiteral("uspwpic"))};
        } catch (const ConversionError& error) {
            throw std::runtime_error(
                QStringLiteral("%1 中的数据库登录无法读取（%2），请用 serverset 重新设置。")
                    .arg(iniPath, error.message())
                    .toStdString());
        }
        // Both addresses must be named; the logins may be empty.
        if (main.database.isEmpty() || picture.database.isEmpty())
            throw std::runtime_error(
                QStringLiteral("%1 没有指定主数据库和图片数据库，请用 serverset 重新设置。")
                    .arg(iniPath)
                    .toStdString());
    } else {
        // The embedded engine checks no password; the one in inf.ini matters once the files move
        // to a server, where it is set again with the set-up tool.
        const QString password = randomPassword(16);
        // Both embedded databases share the one random password, which goes into inf.ini below.
        main = embedded(dir.absoluteFilePath(QStringLiteral("main.fdb")), password);
        picture = embedded(dir.absoluteFilePath(QStringLiteral("picture.fdb")), password);
    }

    const QList<std::pair<db::ConnectionParams*, dbsetup::Kind>> databases{
        {&main, dbsetup::Kind::Main}, {&picture, dbsetup::Kind::Picture}};
    for (const auto& [params, kind] : databases) {
        const QString what =
            kind == dbsetup::Kind::Main ? QStringLiteral("主数据库") : QStringLiteral("图片数据库");
        // A remote database is only tried, never created here; a local one is created from
        // schemaDir when its file is missing, and an existing local file is left as it is.
        if (db::Attachment::isRemoteAddress(params->database)) {
            connectTo(*params, what);
        } else if (!QFile::exists(params->database)) {
            dbsetup::createDatabase(*params, kind, schemaDir);
            ownerOnly(params->database);
            madeHere << QStringLiteral("%1 %2").arg(what, params->database);
        }
    }
    // inf.ini is written only after both databases are in place, and only when none existed, so an
    // existing one is never rewritten.
    if (!existing.exists()) {
        const QMap<QString, QString> values = InfIni::connectionValues(
            main.database, main.user, main.password, picture.database, picture.user, picture.password);
        QString error;
        if (!InfIni::write(iniPath, values, &error))
            throw std::runtime_error(error.toStdString());
        ownerOnly(iniPath);
        madeHere << InfIni::fileName();
    }

    // madeHere goes first, so the report lists the databases and inf.ini before the settings,
    // administrators and files.
    OfficeReport report = completeOffice(dir.absolutePath(), main);
    report.added = madeHere + report.added;
    return report;
}

} // namespace officesetup
