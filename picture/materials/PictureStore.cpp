/*
 * Writes part and product pictures into tupianb and keeps the local picture cache in step with
 * each write. store replaces a code's row inside the picture database's shared transaction, while
 * remove and rename each open a separate transaction on the same attachment and commit it
 * themselves. Each method first makes sure the picture database is open and writes nothing when it
 * cannot be.
 */
#include "picture/materials/PictureStore.h"

#include <QFile>
#include <QVariantMap>

#include "PictureCache.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/core/PictureDatabase.h"
#include "picture/materials/MaterialPicture.h"

namespace picture {

PictureStore::PictureStore(PictureDatabase& pictures) : pictures_(pictures) {}

bool PictureStore::store(const QString& code, const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory, and anything shorter than
    // picturecache::MinimumPictureBytes is refused before the database is touched, so an empty or
    // truncated file never replaces a stored picture.
    const QByteArray bytes = source.readAll();
    if (bytes.size() < picturecache::MinimumPictureBytes || !pictures_.openPictureDatabase())
        return false;
    db::Transaction& transaction = pictures_.pictureTransaction();
    // Delete then insert keeps one row per code; a code with no earlier picture simply gets the
    // insert.
    transaction.run([&] {
        db::Statement remove(transaction, QStringLiteral("delete from tupianb where bianh=:code"));
        remove.setParams({{QStringLiteral("code"), code}});
        remove.execute();
        db::Statement insert(transaction,
                             QStringLiteral("insert into tupianb(bianh,tupian) values(:code,:p)"));
        insert.setParams({{QStringLiteral("code"), code}, {QStringLiteral("p"), bytes}});
        insert.execute();
    });
    // The cache is refreshed only after the statements have run, from the same bytes that went
    // into the table.
    picturecache::store(code, bytes);
    return true;
}

void PictureStore::remove(const QStringList& codes) {
    if (codes.isEmpty() || !pictures_.openPictureDatabase())
        return;
    db::Transaction pictures(pictures_.pictureTransaction().attachment());
    pictures.run(
        [&] {
            db::Statement remove(pictures, QStringLiteral("delete from tupianb where bianh=:code"));
            for (const QString& code : codes) {
                remove.setParams({{QStringLiteral("code"), code}});
                remove.execute();
            }
        },
        db::Transaction::End::Commit);
    // Each deleted code's cache entry is stored again with empty bytes, after the commit, so the
    // cache and the table agree.
    for (const QString& code : codes)
        picturecache::store(code, {});
}

bool PictureStore::rename(const QString& oldCode, const QString& newCode) {
    if (!pictures_.openPictureDatabase())
        return false;
    db::Transaction pictures(pictures_.pictureTransaction().attachment());
    pictures.run(
        [&] {
            db::Statement rename(pictures,
                                 QStringLiteral("update tupianb set bianh= :new where bianh= :old"));
            rename.setParams({{QStringLiteral("new"), newCode}, {QStringLiteral("old"), oldCode}});
            rename.execute();
        },
        db::Transaction::End::Commit);
    // The result is true whether or not a row for oldCode existed, because an update that matches
    // nothing is not reported.
    return true;
}

} // namespace picture
