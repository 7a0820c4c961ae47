/*
 * Keeps a folder's .fr3 report templates and the tupianb rows whose key starts with the prefix in
 * step. Beside the folder lies a list of the key and SHA-256 pairs last exchanged. upload reads
 * every template first; then, in one transaction, it locks the stored rows and checks them against
 * that list and the files being sent. It either throws a conflict or replaces all prefixed rows,
 * and it rewrites the list only after run returns. restore reads the rows in a read-only
 * transaction, rewrites the list, then writes each file through QSaveFile.
 */
#include "picture/reports/ReportTemplateStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <vector>

#include "Attachment.h"
#include "DbError.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

namespace {

const QString TemplateExtension = QStringLiteral("fr3");

// Two database errors get a text of their own, a value too long for its column and a lock held by
// another transaction; any other error shows its own message.
QString cause(const db::Error& error) {
    if (error.isStringTruncation())
        return QStringLiteral("名称太长");
    if (error.isLockConflict())
        return QStringLiteral("另一个工作站正在保存报表，服务器上的报表没有改变，请稍后重试");
    return error.message();
}

// Fingerprints are hex text, so the list stores them as Latin-1, and they are compared instead of
// whole template bytes.
QString fingerprint(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Keys read back from tupianb are compared with keys built by keyOf, which end without blanks;
// cutting the trailing blanks lets the two match.
QString trimmedKey(QString key) {
    while (key.endsWith(' '))
        key.chop(1);
    return key;
}

// The stored set as this workstation last downloaded or uploaded it: key → fingerprint.
QMap<QString, QString> readExchanged(const QString& path) {
    QMap<QString, QString> set;
    QFile file(path);
    // A missing or unreadable list gives an empty set. upload then accepts a stored template only
    // when the folder sends it with the same fingerprint, so a folder never exchanged can upload
    // only when the server's set is a subset of its own.
    if (!file.open(QIODevice::ReadOnly))
        return set;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Lines without exactly one tab are skipped, including the empty piece after the last
        // newline.
        if (fields.size() == 2)
            set.insert(QString::fromUtf8(fields[0]), QString::fromLatin1(fields[1].trimmed()));
    }
    return set;
}

void writeExchanged(const QString& path, const QMap<QString, QString>& set) {
    // QSaveFile replaces the list only on commit, so a failed write leaves the old list in place.
    // The failure is only logged, and upload still reports the templates as stored.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("template list %s not written: %s", qUtf8Printable(path),
                 qUtf8Printable(file.errorString()));
        return;
    }
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        file.write(it.key().toUtf8() + '\t' + it.value().toLatin1() + '\n');
    if (!file.commit())
        qWarning("template list %s not written: %s", qUtf8Printable(path),
                 qUtf8Printable(file.errorString()));
}

QString templateNames(const QStringList& keys) {
    QStringList names;
    for (const QString& key : keys)
        names << key.mid(int(qstrlen(ReportTemplateStore::KeyPrefix)));
    return QStringLiteral("报表 ") + names.join(QStringLiteral("、"));
}

} // namespace

QString ReportTemplateStore::exchangedListPath(const QString& folder) {
    // cleanPath drops a trailing slash, so "/x/tpl/" gives "/x/tpl.stored", beside the folder
    // rather than inside it.
    return QDir::cleanPath(folder) + QStringLiteral(".stored");
}

ReportTemplateStore::ReportTemplateStore(db::Attachment& pictures) : pictures_(pictures) {}

QStringList ReportTemplateStore::ListFilesByExt(const QString& folder, const QString& extension) {
    QStringList files;
    QDir dir(folder);
    const QString suffix = '.' + extension;
    // Hidden and system files are listed too; names starting with "." are then dropped by hand.
    // Unsorted means the file system's order, which is also the order of insertion.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith('.') || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        files << QDir::cleanPath(folder) + '/' + name;
    }
    return files;
}

QString ReportTemplateStore::keyOf(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    // Drops the last four characters, the length of ".fr3", whatever their case: "a/月报.FR3" gives
    // "fr3$月报".
    return QString::fromLatin1(KeyPrefix) + name.left(name.size() - 4);
}

QString ReportTemplateStore::fileNameOfKey(const QString& key) {
    QString trimmed = key;
    while (trimmed.endsWith(' '))
        trimmed.chop(1);
    // The first four characters are dropped unchecked; restore's query returns only keys that
    // start with "fr3$".
    const QString name = trimmed.mid(4);
    // A name with a separator or ".." could be written outside the folder: "fr3$../x" gives empty,
    // and restore lists it as skipped.
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(QStringLiteral("..")))
        return {};
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return {};
    return name;
}

ReportTemplateStore::UploadResult ReportTemplateStore::upload(const QString& folder) {
    UploadResult result;
    struct Template {
        QString file;
        QString key;
        QByteArray bytes;
    };
    std::vector<Template> templates;
    // Every file is read before the transaction, so a read error returns before the database is
    // touched.
    for (const QString& file : ListFilesByExt(folder, TemplateExtension)) {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            result.failure = QStringLiteral("%1：%2").arg(QFileInfo(file).fileName(), source.errorString());
            return result;
        }
        templates.push_back({file, keyOf(file), source.readAll()});
        // readAll can fail after a successful open; the error check catches a partial read.
        if (source.error() != QFileDevice::NoError) {
            result.failure = QStringLiteral("%1：%2").arg(QFileInfo(file).fileName(), source.errorString());
            return result;
        }
    }

    // ListFilesByExt finds nothing in a missing folder, so this message covers that case as well.
    if (templates.empty()) {
        result.failure = QStringLiteral("%1 中没有报表文件（.%2）。")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), TemplateExtension);
        return result;
    }

    const QMap<QString, QString> exchanged = readExchanged(exchangedListPath(folder));
    QMap<QString, QString> uploading;
    for (const Template& item : templates)
        uploading.insert(item.key, fingerprint(item.bytes));

    db::Transaction transaction(pictures_);
    // Holds the file being inserted, so a database error names it; it stays empty for errors
    // raised before the insert loop.
    QString current;
    try {
        transaction.run(
            [&] {
                // The stored set is held from the look to the replacement. It must be the one this
                // workstation last downloaded or uploaded, template by template (or already what
                // is uploaded): a template another workstation stored or removed since is named,
                // and nothing is written.
                QStringList changed, removed;
                QMap<QString, QString> stored;
                {
                    // The rows stay locked from this select until the transaction ends. A second
                    // workstation's upload at the same time meets the lock, and that conflict gets
                    // its own text in cause.
                    db::Statement held(transaction,
                                       QStringLiteral("select bianh,tupian from tupianb where "
                                                      "bianh starting with :prefix for update with lock"));
                    held.setParam(QStringLiteral("prefix"), QString::fromLatin1(KeyPrefix));
                    held.execute();
                    // The inner block closes the select before the delete runs.
                    while (held.next())
                        stored.insert(trimmedKey(held.value(0).toString()),
                                      fingerprint(held.value(1).toByteArray()));
                }
                // For example, a key stored as F2, listed as F1 and uploaded as F3 counts as
                // changed. Uploaded as F2, it passes, since the server already holds what is sent.
                for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                    if (exchanged.value(it.key()) != it.value() && uploading.value(it.key()) != it.value())
                        changed << it.key();
                // A template the list knows but the server no longer holds counts as removed only
                // when the folder would store it again; if the folder has dropped it too, that is
                // no conflict.
                for (auto it = exchanged.cbegin(); it != exchanged.cend(); ++it)
                    if (!stored.contains(it.key()) && uploading.contains(it.key()))
                        removed << it.key();
                if (!changed.isEmpty())
                    throw db::RecordConflict(db::RecordConflict::Kind::Changed, templateNames(changed));
                if (!removed.isEmpty())
                    throw db::RecordConflict(db::RecordConflict::Kind::Deleted, templateNames(removed));
                // The folder's set takes the place of the stored one: a template removed here is
                // no longer handed to the other workstations. The pictures share the table.
                db::Statement remove(transaction,
                                     QStringLiteral("delete from tupianb where bianh starting with :prefix"));
                remove.setParam(QStringLiteral("prefix"), QString::fromLatin1(KeyPrefix));
                remove.execute();
                db::Statement insert(transaction,
                                     QStringLiteral("INSERT INTO tupianb(bianh,tupian) values (:kh1,:hh2)"));
                // One prepared insert is reused, with new parameters for each template.
                for (const Template& item : templates) {
                    current = QFileInfo(item.file).fileName();
                    insert.setParam(QStringLiteral("kh1"), item.key);
                    insert.setParam(QStringLiteral("hh2"), item.bytes);
                    insert.execute();
                }
            },
            db::Transaction::End::Commit);
    } catch (const db::RecordConflict& conflict) {
        // The conflict is thrown before the delete, so nothing of this upload has been written.
        result.failure =
            conflict.message() + QStringLiteral("请先备份本机的报表，从服务器下载报表，再把修改放回后上传。");
        return result;
    } catch (const db::Error& error) {
        result.failure =
            current.isEmpty() ? cause(error) : QStringLiteral("%1：%2").arg(current, cause(error));
        return result;
    }
    // Reached only when run returned without throwing. The list then holds the uploaded
    // fingerprints, which the next upload from this folder compares against.
    writeExchanged(exchangedListPath(folder), uploading);
    result.stored = true;
    result.count = int(templates.size());
    return result;
}

ReportTemplateStore::RestoreResult ReportTemplateStore::restore(const QString& folder) {
    RestoreResult result;
    struct Stored {
        QString key;
        QByteArray bytes;
    };
    std::vector<Stored> rows;
    db::Transaction transaction(pictures_, db::Transaction::Mode::ReadOnly);
    transaction.run(
        [&] {
            db::Statement select(transaction,
                                 QStringLiteral("select bianh,tupian from tupianb where bianh like 'fr3$%'"));
            select.execute();
            while (select.next())
                rows.push_back({select.value(0).toString(), select.value(1).toByteArray()});
        },
        db::Transaction::End::Commit);

    // The result of mkpath is not checked; a folder that cannot be made shows up as one failed
    // entry per file.
    QDir().mkpath(folder);
    QMap<QString, QString> exchanged;
    // The list is written from every row read, skipped and failed ones included, before any file
    // is written, so it describes the server's set rather than the folder's.
    for (const Stored& row : rows)
        exchanged.insert(trimmedKey(row.key), fingerprint(row.bytes));
    writeExchanged(exchangedListPath(folder), exchanged);
    for (const Stored& row : rows) {
        const QString name = fileNameOfKey(row.key);
        if (name.isEmpty()) {
            result.skipped << row.key.trimmed();
            continue;
        }
        // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file
        // whole. Files in the folder that the server lacks are not removed, and the next upload
        // stores them again.
        QSaveFile target(QDir(folder).filePath(name + '.' + TemplateExtension));
        if (!target.open(QIODevice::WriteOnly) || target.write(row.bytes) != row.bytes.size() ||
            !target.commit()) {
            result.failed << QStringLiteral("%1：%2").arg(name, target.errorString());
            continue;
        }
        ++result.written;
    }
    return result;
}

} // namespace picture
