#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>

namespace grid {

// The pictures of a grid's picture column, drawn small: a cell holds a key (a part or product
// code), the page's resolver names the key's picture file, and the picture is drawn at the cell's
// top left, scaled to a half of its size when half its height fits below the row height, else to
// a quarter when a quarter does, else to an eighth.
//
// The resolver is asked once per key, and a key without picture (an empty file name, or a file
// that is no picture) is remembered as such, so scrolling never asks twice; each file is decoded
// once for a row height. Keys are taken without their trailing blanks (fixed-width codes).
// The resolver runs on the thread that paints (the user-interface thread) the first time a key is
// drawn; it fills the file it names before returning. A resolver that throws counts as no picture
// for that key until the page forgets it.
class ThumbnailCache {
public:
    // The picture file of a key; empty when the key has none.
    using Resolver = std::function<QString(const QString& key)>;

    explicit ThumbnailCache(Resolver resolver = {});

    void setResolver(Resolver resolver);

    // The key as the cache keeps it: the text without trailing blanks.
    static QString normalKey(const QString& key);

    // The key's picture file (asking the resolver the first time); empty when the key has no
    // picture. The page opens the same file on a double-click.
    QString file(const QString& key);
    // The key's picture scaled for a row of that height; null when the key has no picture.
    QImage thumbnail(const QString& key, int rowHeight);

    // The divisor (2, 4 or 8) a picture of that height is scaled by in a row of that height.
    static int scaleDivisor(int pictureHeight, int rowHeight);
    // Draws the thumbnail at the top left of the cell, cut to the cell.
    static void paint(class QPainter* painter, const QRect& cell, const QImage& thumbnail);

    // The key's picture changed (or came): asked again next time. clear() forgets every key.
    void forget(const QString& key);
    void clear();

    // How often the resolver was asked, and how many files were decoded (for tests and benches).
    int resolverCalls() const { return resolverCalls_; }
    int decodes() const { return decodes_; }

private:
    struct Decoded {
        int rowHeight = 0; // the row height the thumbnail was made for
        QImage thumbnail;  // null: the file is no picture
    };

    Resolver resolver_;
    QHash<QString, QString> files_; // key -> file; empty: no picture
    QHash<QString, Decoded> decoded_; // file -> thumbnail
    int resolverCalls_ = 0;
    int decodes_ = 0;
};

} // namespace grid
