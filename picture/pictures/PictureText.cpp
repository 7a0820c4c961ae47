#include "pictures/PictureText.h"

#include <QPainter>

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

void drawText(QImage& picture, const QPoint& at, const QString& text, const QFont& font,
              const QColor& colour) {
    if (picture.isNull() || text.isEmpty())
        return;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(at + QPoint(0, painter.fontMetrics().ascent()), text);
}

} // namespace picturetext

} // namespace picture
