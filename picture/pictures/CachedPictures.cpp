/*
 * Resolves a code to its picture file in the local cache and fetches the bytes from the picture
 * database only when that file is missing. The cache folder and the database reader are made on
 * first need and reused for later codes.
 */
#include "picture/pictures/CachedPictures.h"

#include <QDir>
#include <QFile>

#include "PictureCache.h"
#include "picture/materials/MaterialPicture.h"

namespace picture {

CachedPictures::CachedPictures(PictureDatabase& pictures) : pictures_(pictures) {}

CachedPictures::~CachedPictures() = default;

QString CachedPictures::file(const QString& code) {
    if (folder_.isEmpty())
        folder_ = picturecache::folder();
    const QString path = picturecache::cacheFileIn(folder_, code);
    if (path.isEmpty())
        return {};
    if (QFile::exists(path))
        return path;
    if (!reader_)
        reader_ = std::make_unique<materialpicture::Reader>(pictures_);
    ++queries_;
    const QByteArray bytes = reader_->read(code.trimmed());
    // Bytes that are not a picture leave no file, and the caller gets an empty path.
    if (!picturecache::isPicture(bytes))
        return {};
    QDir().mkpath(folder_);
    return picturecache::store(code, bytes) ? path : QString();
}

} // namespace picture
