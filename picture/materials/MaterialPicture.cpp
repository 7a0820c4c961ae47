#include "picture/materials/MaterialPicture.h"

#include <QDir>
#include <QFile>

#include "PictureCache.h"
#include "Statement.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/materials/PictureStore.h"

namespace picture {

namespace materialpicture {

QByteArray read(CatalogueDataModule& data, const QString& code) {
    return Reader(data).read(code);
}

bool store(CatalogueDataModule& data, const QString& code, const QString& file) {
    return PictureStore(data).store(code, file);
}

void remove(CatalogueDataModule& data, const QStringList& codes) {
    PictureStore(data).remove(codes);
}

QString CachePicture(CatalogueDataModule& data, const QString& code) {
    const QString path = picturecache::cacheFile(code);
    if (path.isEmpty())
        return {};
    QDir().mkpath(picturecache::folder());
    if (QFile::exists(path))
        return path;
    return picturecache::store(code, read(data, code)) ? path : QString();
}

Reader::Reader(CatalogueDataModule& data) : data_(data) {}

Reader::~Reader() = default;

QByteArray Reader::read(const QString& code) {
    if (!data_.openPictureDatabase())
        return {};
    if (!row_)
        row_ = std::make_unique<db::Statement>(
            data_.IBTransaction2, QStringLiteral("select tupian from tupianb where bianh=:code"));
    row_->setParam(QStringLiteral("code"), code);
    row_->execute();
    const QByteArray bytes = row_->next() ? row_->value(0).toByteArray() : QByteArray();
    row_->close();
    data_.IBTransaction2.commitRetaining();
    return bytes;
}

} // namespace materialpicture

} // namespace picture
