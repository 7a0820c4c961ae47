/*
 * Keeps a page's full-size picture on its QLabel as two dynamic properties: the picture itself and
 * the cache key of the pixmap the label showed when it was stored. picture() trusts the stored
 * picture only while the label still holds that same pixmap, so any later setPixmap that bypasses
 * show() makes it fall back to the scaled copy.
 */
#include "picture/common/ShownPicture.h"

#include <QLabel>
#include <QPixmap>
#include <QStyle>

namespace picture {

namespace shownpicture {

namespace {

const char* const PictureProperty = "shownPicture";
const char* const CopyProperty = "shownPictureCopy";

} // namespace

void remember(QLabel* image, const QImage& picture) {
    if (!image)
        return;
    image->setProperty(PictureProperty, picture);
    // The cache key is the pixmap's now, so remember() must follow setPixmap; called before it,
    // the picture would be tied to the previous copy and never be returned.
    image->setProperty(CopyProperty, image->pixmap().cacheKey());
}

QImage picture(const QLabel* image) {
    if (!image || image->pixmap().isNull())
        return {};
    // The control may have been given another copy since (a page showing another record).
    if (image->property(CopyProperty).toLongLong() == image->pixmap().cacheKey()) {
        // A null stored picture, as from remember() with a null image, also falls back to the
        // copy.
        const QImage remembered = image->property(PictureProperty).value<QImage>();
        if (!remembered.isNull())
            return remembered;
    }
    // The copy is the label's scaled pixmap, so the result may be smaller than the original
    // picture.
    return image->pixmap().toImage();
}

QRect shownRect(const QLabel* image) {
    if (!image || image->pixmap().isNull())
        return {};
    // Places the pixmap's device-independent size in the contents rect by the label's alignment;
    // e.g. a 200x100 copy, centred in a 300x300 room at the origin, lies at x 50, y 100.
    return QStyle::alignedRect(image->layoutDirection(), image->alignment(),
                               image->pixmap().deviceIndependentSize().toSize(), image->contentsRect());
}

void show(QLabel* image, const QImage& picture) {
    if (!image || picture.isNull())
        return;
    // The whole picture in the control's room, its shape kept.
    QSize room = image->contentsRect().size();
    // A control not yet laid out has no room, and the picture is then shown at its own size.
    if (room.isEmpty())
        room = picture.size();
    image->setPixmap(QPixmap::fromImage(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    remember(image, picture);
}

} // namespace shownpicture

} // namespace picture
