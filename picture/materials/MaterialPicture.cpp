#include "materials/MaterialPicture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "AppFolder.h"
#include "DbError.h"
#include "Statement.h"
#include "app/Tdata2.h"
#include "Transaction.h"

namespace picture {

namespace materialpicture {

QString cacheFile(const QString& code) {
    const QString name = code.trimmed();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(QStringLiteral("..")))
        return {};
    return AppFolder::path() + QStringLiteral("temp/") + name + QStringLiteral(".jpg");
}

QByteArray read(Tdata2& data, const QString& code) {
    if (!data.openPictureDatabase())
        return {};
    db::Statement row(data.IBTransaction2, QStringLiteral("select tupian from tupianb where bianh=:code"));
    row.setParam(QStringLiteral("code"), code);
    row.execute();
    const QByteArray bytes = row.next() ? row.value(0).toByteArray() : QByteArray();
    data.IBTransaction2.commitRetaining();
    return bytes;
}

void cache(const QString& code, const QByteArray& bytes) {
    const QString path = cacheFile(code);
    if (path.isEmpty())
        return;
    if (bytes.size() < MinimumPictureBytes) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(AppFolder::path() + QStringLiteral("temp"));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

void remove(Tdata2& data, const QStringList& codes) {
    if (codes.isEmpty() || !data.openPictureDatabase())
        return;
    db::Transaction pictures(data.IBDatabase2);
    pictures.start();
    try {
        db::Statement remove(pictures, QStringLiteral("delete from tupianb where bianh=:code"));
        for (const QString& code : codes) {
            remove.setParam(QStringLiteral("code"), code);
            remove.execute();
        }
        pictures.commit();
    } catch (...) {
        try {
            if (pictures.isActive())
                pictures.rollback();
        } catch (const db::Error&) {
            pictures.abandon();
        }
        throw;
    }
    for (const QString& code : codes)
        cache(code, {});
}

bool store(Tdata2& data, const QString& code, const QString& file) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (bytes.size() < MinimumPictureBytes || !data.openPictureDatabase())
        return false;
    db::Statement remove(data.IBTransaction2, QStringLiteral("delete from tupianb where bianh=:code"));
    remove.setParam(QStringLiteral("code"), code);
    remove.execute();
    db::Statement insert(data.IBTransaction2,
                         QStringLiteral("insert into tupianb(bianh,tupian) values(:code,:p)"));
    insert.setParam(QStringLiteral("code"), code);
    insert.setParam(QStringLiteral("p"), bytes);
    insert.execute();
    data.IBTransaction2.commitRetaining();
    cache(code, bytes);
    return true;
}

} // namespace materialpicture

} // namespace picture
