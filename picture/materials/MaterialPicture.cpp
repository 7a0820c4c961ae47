/*
 * Fetches the stored picture bytes of a code from tupianb and keeps a file copy in the picture
 * cache. read() builds a one-off Reader, while a Reader that is kept reuses its prepared statement
 * across codes.
 */
#include "picture/materials/MaterialPicture.h"

#include <QDir>
#include <QFile>

#include "PictureCache.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/core/PictureDatabase.h"

namespace picture {

namespace materialpicture {

QByteArray read(PictureDatabase& pictures, const QString& code) {
    return Reader(pictures).read(code);
}

QString CachePicture(PictureDatabase& pictures, const QString& code) {
    const QString path = picturecache::cacheFile(code);
    if (path.isEmpty())
        return {};
    QDir().mkpath(picturecache::folder());
    // An existing cache file is returned as is, without reading the database again.
    if (QFile::exists(path))
        return path;
    return picturecache::store(code, read(pictures, code)) ? path : QString();
}

Reader::Reader(PictureDatabase& pictures) : pictures_(pictures) {}

Reader::~Reader() = default;

QByteArray Reader::read(const QString& code) {
    if (!pictures_.openPictureDatabase())
        return {};
    // The statement is prepared on the first read only; later reads just rebind the code.
    if (!row_)
        row_ = std::make_unique<db::Statement>(
            pictures_.pictureTransaction(), QStringLiteral("select tupian from tupianb where bianh=:code"));
    row_->setParam(QStringLiteral("code"), code);
    row_->execute();
    const QByteArray bytes = row_->next() ? row_->value(0).toByteArray() : QByteArray();
    row_->close();
    pictures_.pictureTransaction().commit();
    return bytes;
}

} // namespace materialpicture

} // namespace picture
