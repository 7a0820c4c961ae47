#include "picture/materials/PictureStore.h"

#include <QFile>
#include <QVariantMap>

#include "PictureCache.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/materials/MaterialPicture.h"

namespace picture {

PictureStore::PictureStore(CatalogueDataModule& data) : data_(data) {}

bool PictureStore::store(const QString& code, const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (bytes.size() < picturecache::MinimumPictureBytes || !data_.openPictureDatabase())
        return false;
    data_.IBTransaction2.run([&] {
        db::Statement remove(data_.IBTransaction2, QStringLiteral("delete from tupianb where bianh=:code"));
        remove.setParams({{QStringLiteral("code"), code}});
        remove.execute();
        db::Statement insert(data_.IBTransaction2,
                             QStringLiteral("insert into tupianb(bianh,tupian) values(:code,:p)"));
        insert.setParams({{QStringLiteral("code"), code}, {QStringLiteral("p"), bytes}});
        insert.execute();
    });
    picturecache::store(code, bytes);
    return true;
}

void PictureStore::remove(const QStringList& codes) {
    if (codes.isEmpty() || !data_.openPictureDatabase())
        return;
    db::Transaction pictures(data_.IBDatabase2);
    pictures.run(
        [&] {
            db::Statement remove(pictures, QStringLiteral("delete from tupianb where bianh=:code"));
            for (const QString& code : codes) {
                remove.setParams({{QStringLiteral("code"), code}});
                remove.execute();
            }
        },
        db::Transaction::End::Commit);
    for (const QString& code : codes)
        picturecache::store(code, {});
}

bool PictureStore::rename(const QString& oldCode, const QString& newCode) {
    if (!data_.openPictureDatabase())
        return false;
    db::Transaction pictures(data_.IBDatabase2);
    pictures.run(
        [&] {
            db::Statement rename(pictures,
                                 QStringLiteral("update tupianb set bianh= :new where bianh= :old"));
            rename.setParams({{QStringLiteral("new"), newCode}, {QStringLiteral("old"), oldCode}});
            rename.execute();
        },
        db::Transaction::End::Commit);
    return true;
}

} // namespace picture
