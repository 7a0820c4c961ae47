#include "materials/MaterialPicture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "AppFolder.h"
#include "Statement.h"
#include "app/Tdata2.h"
#include "materials/PictureStore.h"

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

bool store(Tdata2& data, const QString& code, const QString& file) {
    return PictureStore(data).store(code, file);
}

void remove(Tdata2& data, const QStringList& codes) {
    PictureStore(data).remove(codes);
}

} // namespace materialpicture

} // namespace picture
