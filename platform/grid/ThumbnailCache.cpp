/*
 * Maps a grid cell's key to a picture file through a resolver, then to a small decoded image, and
 * caches both steps so repainting repeats neither. file() trims the key, asks the resolver once
 * per trimmed key until that key is forgotten, and stores even an empty answer. thumbnail() goes
 * through file() and keeps one image per file along with the row height it was scaled for,
 * decoding again only when that height changes. forget() drops one key and its file's image;
 * clear() drops everything. setResolver() clears because the old answers came from the old
 * resolver.
 */
#include "ThumbnailCache.h"

#include <QImageReader>
#include <QPainter>
#include <exception>

namespace grid {

ThumbnailCache::ThumbnailCache(Resolver resolver) : resolver_(std::move(resolver)) {}

void ThumbnailCache::setResolver(Resolver resolver) {
    resolver_ = std::move(resolver);
    clear();
}

QString ThumbnailCache::normalKey(const QString& key) {
    qsizetype end = key.size();
    // Only trailing whitespace is cut, so "AB12  " becomes "AB12" while "  AB12" stays a different
    // key.
    while (end > 0 && key.at(end - 1).isSpace())
        --end;
    return key.left(end);
}

QString ThumbnailCache::file(const QString& key) {
    const QString normal = normalKey(key);
    // An all-blank key becomes empty: it is neither resolved nor stored.
    if (normal.isEmpty())
        return {};
    auto found = files_.constFind(normal);
    if (found != files_.constEnd())
        return found.value();
    QString file;
    if (resolver_) {
        ++resolverCalls_;
        // Painting must not end in an exception: a key whose picture could not be fetched shows
        // none until the page forgets it.
        try {
            file = resolver_(normal);
        } catch (const std::exception& error) {
            qWarning("picture of %s not fetched: %s", qPrintable(normal), error.what());
            file.clear();
        }
    }
    // Stored even when empty (no resolver, an empty answer, or an exception) so the next call for
    // this key is a hash hit and resolverCalls_ does not grow.
    files_.insert(normal, file);
    return file;
}

// Example: a picture 600 high in a 400 row gives 2 (300 < 400); in a 200 row gives 4 (150 < 200);
// in a 100 row gives 8, and the 75-high result still overflows, which paint's clip absorbs.
int ThumbnailCache::scaleDivisor(int pictureHeight, int rowHeight) {
    if (pictureHeight / 2.0 < rowHeight)
        return 2;
    if (pictureHeight / 4.0 < rowHeight)
        return 4;
    return 8;
}

QImage ThumbnailCache::thumbnail(const QString& key, int rowHeight) {
    const QString path = file(key);
    if (path.isEmpty())
        return {};
    // Keyed by file path, so keys that resolve to the same file share one decode.
    Decoded& decoded = decoded_[path];
    if (decoded.rowHeight == rowHeight)
        return decoded.thumbnail;
    // The height is recorded before decoding, so a file that fails to decode keeps its null
    // thumbnail and is not read again at this height.
    decoded.rowHeight = rowHeight;
    decoded.thumbnail = QImage();
    ++decodes_;
    QImageReader reader(path);
    const QSize size = reader.size();
    // When the reader cannot tell the size, no scaled size is set and read() decides alone.
    if (size.isValid() && size.height() > 0) {
        const int divisor = scaleDivisor(size.height(), rowHeight);
        // The reader scales while decoding (JPEG by its own fast path), so a large picture is
        // never held whole.
        reader.setScaledSize(QSize(std::max(1, size.width() / divisor), std::max(1, size.height() / divisor)));
    }
    QImage image = reader.read();
    if (!image.isNull())
        decoded.thumbnail = image.convertToFormat(QImage::Format_RGB32);
    return decoded.thumbnail;
}

void ThumbnailCache::paint(QPainter* painter, const QRect& cell, const QImage& thumbnail) {
    if (thumbnail.isNull())
        return;
    painter->save();
    // IntersectClip keeps any clip the painter already had; save/restore hands it back unchanged.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->drawImage(cell.topLeft(), thumbnail);
    painter->restore();
}

void ThumbnailCache::forget(const QString& key) {
    const QString normal = normalKey(key);
    // take() removes the key; an unknown key or one without picture yields an empty path, so no
    // image is dropped. Dropping by path also discards the image other keys sharing that file were
    // using.
    const QString path = files_.take(normal);
    if (!path.isEmpty())
        decoded_.remove(path);
}

void ThumbnailCache::clear() {
    files_.clear();
    decoded_.clear();
}

} // namespace grid
