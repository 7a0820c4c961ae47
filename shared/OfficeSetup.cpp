#include "OfficeSetup.h"
#include "PasswordHash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <stdexcept>

#include "Attachment.h"
#include "GbkTextFile.h"
#include "InfIni.h"
#include "Statement.h"
#include "Transaction.h"

namespace officesetup {

namespace {

const QString AdministratorName = QStringLiteral("admin");
const QString TemplateResources = QStringLiteral(":/office/templates");
const QString TemplateFolderName = QStringLiteral("fr3_files");
const QString DatabaseUser = QStringLiteral("SYSDBA");

QString randomPassword(int length) {
    static const QString alphabet =
        QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < length; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(alphabet.size()))];
    return password;
}

void ownerOnly(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!gbktextfile::replace(path, bytes, &error))
        throw std::runtime_error((path + ": " + error).toStdString());
    ownerOnly(path);
}

db::ConnectionParams embedded(const QString& path, const QString& password) {
    db::ConnectionParams params;
    params.database = path;
    params.user = DatabaseUser;
    params.password = password;
    return params;
}

// Every right of the catalogue program, the parts rights with locking and deleting.
void storeAdministrator(const db::ConnectionParams& mainDatabase, const AdministratorLogin& login) {
    static const QStringList rights{"bkan",  "bxie",   "cgkan",  "cgxie", "pjkan", "zkan",  "kxie",
                                    "kkan",  "pckkan", "pckxie", "khkan", "khxie", "dgkan", "dgxie",
                                    "zdkan", "zdxie",  "cpkan",  "cpxie", "sfkan", "sfxie"};
    db::Attachment attachment;
    attachment.open(mainDatabase);
    db::Transaction transaction(attachment);
    QString columns = QStringLiteral("NAME,PW,pjxie");
    QString values = QStringLiteral(":name,:pw,'是全'");
    for (const QString& right : rights) {
        columns += ',' + right;
        values += QStringLiteral(",'是'");
    }
    db::Statement statement(transaction, "update or insert into YONGHUMING(" + columns + ") values(" +
                                             values + ") matching (NAME)");
    statement.setParam("name", login.name);
    // Stored as a salted hash, as the login of the catalogue program expects.
    statement.setParam("pw", passwordhash::hash(login.password));
    statement.execute();
    transaction.commit();
    attachment.close();
}

// The order program's administrator, with the same password: every right on every module its
// windows ask for. A row of that name that exists already stays as it is.
void storeOrderAdministrator(const db::ConnectionParams& mainDatabase, const AdministratorLogin& login) {
    static const QStringList modules{"客户管理", "订单录入",   "转单",     "订单状态", "工序管理",
                                     "全部工序", "外购件备料", "用户管理", "系统设置", "生产消息",
                                     "$发货",    "$结帐",      "$计件工资"};
    QString list;
    for (const QString& module : modules)
        list += module + ';';
    db::Attachment attachment;
    attachment.open(mainDatabase);
    db::Transaction transaction(attachment);
    db::Statement find(transaction, QStringLiteral("select count(*) from musertable where userid = :name"));
    find.setParam("name", login.name);
    find.execute();
    if (find.next() && find.value(0).toInt() == 0) {
        db::Statement insert(
            transaction,
            QStringLiteral("insert into musertable(userid,mpasswords,userregdate,MCK,MSR,MXG,MSC,MSH,"
                           "MDY,MGL) values(:name,:pw,current_date,:r1,:r2,:r3,:r4,:r5,:r6,:r7)"));
        insert.setParam("name", login.name);
        insert.setParam("pw", passwordhash::hash(login.password));
        for (int i = 1; i <= 7; ++i)
            insert.setParam(QStringLiteral("r%1").arg(i), list);
        insert.execute();
    }
    transaction.commit();
    attachment.close();
}

bool holdsFileNamed(const QString& folder, const QString& name) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList officeTemplates() {
    return QDir(TemplateResources).entryList(QDir::Files, QDir::Name);
}

QStringList installTemplates(const QString& folder) {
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
        QSaveFile file(QDir(target).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) < 0 || !file.commit())
            throw std::runtime_error((QDir(target).filePath(name) + ": " + file.errorString()).toStdString());
        copied << name;
    }
    return copied;
}

QStringList installOfficeFiles(const QString& folder) {
    const QString resources = QStringLiteral(":/office/office");
    QStringList copied;
    for (const QString& name : QDir(resources).entryList(QDir::Files, QDir::Name)) {
        const QString target = QDir(folder).filePath(name);
        if (QFile::exists(target))
            continue;
        QFile source(resources + '/' + name);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read the office file " + name).toStdString());
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) < 0 || !file.commit())
            throw std::runtime_error((target + ": " + file.errorString()).toStdString());
        copied << name;
    }
    return copied;
}

QString administratorFileName() {
    return QStringLiteral("administrator.txt");
}

AdministratorLogin makeOffice(const QString& folder, const QString& schemaDir) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(("cannot make the office folder " + folder).toStdString());
    const QString mainPath = dir.absoluteFilePath(QStringLiteral("main.fdb"));
    const QString picturePath = dir.absoluteFilePath(QStringLiteral("picture.fdb"));
    const QString iniPath = dir.absoluteFilePath(InfIni::fileName());

    // The embedded engine checks no password; the one in inf.ini matters once the files move to
    // a server, where it is set again with the set-up tool.
    QString databasePassword;
    const InfIni existing = InfIni::read(iniPath);
    if (existing.exists())
        databasePassword = existing.credential(QStringLiteral("uspwdata"));
    else
        databasePassword = randomPassword(16);

    if (!QFile::exists(mainPath)) {
        dbsetup::createDatabase(embedded(mainPath, databasePassword), dbsetup::Kind::Main, schemaDir);
        ownerOnly(mainPath);
    }
    if (!QFile::exists(picturePath)) {
        dbsetup::createDatabase(embedded(picturePath, databasePassword), dbsetup::Kind::Picture, schemaDir);
        ownerOnly(picturePath);
    }
    if (!existing.exists()) {
        const QMap<QString, QString> values = InfIni::connectionValues(
            mainPath, DatabaseUser, databasePassword, picturePath, DatabaseUser, databasePassword);
        QString error;
        if (!InfIni::write(iniPath, values, &error))
            throw std::runtime_error(error.toStdString());
        ownerOnly(iniPath);
    }

    installTemplates(dir.absolutePath());
    installOfficeFiles(dir.absolutePath());

    const QString loginPath = dir.absoluteFilePath(administratorFileName());
    QFile loginFile(loginPath);
    if (loginFile.open(QIODevice::ReadOnly)) {
        AdministratorLogin login;
        for (const QByteArray& line : loginFile.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (text.startsWith(QStringLiteral("name=")))
                login.name = text.mid(5);
            else if (text.startsWith(QStringLiteral("password=")))
                login.password = text.mid(9);
        }
        if (!login.name.isEmpty() && !login.password.isEmpty()) {
            // An office made before the order program had its administrator gets it now.
            storeOrderAdministrator(embedded(mainPath, databasePassword), login);
            return login;
        }
    }
    const AdministratorLogin login{AdministratorName, randomPassword(12)};
    storeAdministrator(embedded(mainPath, databasePassword), login);
    storeOrderAdministrator(embedded(mainPath, databasePassword), login);
    writePrivateFile(loginPath, ("name=" + login.name + "\npassword=" + login.password + "\n").toUtf8());
    return login;
}

} // namespace officesetup
