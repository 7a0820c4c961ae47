#include "picture/pictures/PictureText.h"

namespace picture {

namespace picturetext {

namespace {

constexpr int BoxMargin = 4;

} // namespace

QPoint textPoint(const QPoint& boxTopLeft, const QPoint& pictureOffset, const QSize& pictureSize,
                 const QSize& shownSize) {
    if (shownSize.isEmpty())
        return {};
    const double x =
        double(boxTopLeft.x() - pictureOffset.x() - BoxMargin) * pictureSize.width() / shownSize.width();
    const double y = double(boxTopLeft.y() - pictureOffset.y()) * pictureSize.height() / shownSize.height();
    return {qRound(x), qRound(y)};
}

QPoint pricePoint(const QSize& pictureSize) {
    return {30, qRound(pictureSize.height() / 1.25)};
}

} // namespace picturetext

} // namespace picture
