#include "pictures/ShownPicture.h"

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
    image->setProperty(CopyProperty, image->pixmap().cacheKey());
}

QImage picture(const QLabel* image) {
    if (!image || image->pixmap().isNull())
        return {};
    // The control may have been given another copy since (a page showing another record).
    if (image->property(CopyProperty).toLongLong() == image->pixmap().cacheKey()) {
        const QImage remembered = image->property(PictureProperty).value<QImage>();
        if (!remembered.isNull())
            return remembered;
    }
    return image->pixmap().toImage();
}

QRect shownRect(const QLabel* image) {
    if (!image || image->pixmap().isNull())
        return {};
    return QStyle::alignedRect(image->layoutDirection(), image->alignment(),
                               image->pixmap().deviceIndependentSize().toSize(), image->contentsRect());
}

void show(QLabel* image, const QImage& picture) {
    if (!image || picture.isNull())
        return;
    const int height = image->height() > 0 ? image->height() : picture.height();
    const QPixmap copy = QPixmap::fromImage(picture.scaledToHeight(height, Qt::SmoothTransformation));
    image->setPixmap(copy);
    // A control sized to its picture (the products page's) follows the new picture's shape.
    if (image->minimumWidth() == image->maximumWidth())
        image->setFixedWidth(copy.width());
    remember(image, picture);
}

} // namespace shownpicture

} // namespace picture
