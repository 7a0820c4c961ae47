/*
 * Computes the shown picture's rectangle for each wheel turn. centred() places it, enlarged() and
 * reduced() grow or shrink it by a tenth of its size per side, and caption() gives the title's
 * scale.
 */
#include "PictureZoom.h"

#include "DisplayFormat.h"

namespace picturezoom {

namespace {

int step(int length) {
    // This rounds a tenth of the length: 640 gives 64, while 4 gives 0, so a very small picture
    // stops changing.
    return qRound(length / 10.0);
}

} // namespace

QRect centred(const QSize& shown, const QSize& window) {
    return {QPoint((window.width() - shown.width()) / 2, (window.height() - shown.height()) / 2), shown};
}

QRect enlarged(const QRect& shown) {
    const int dx = step(shown.width());
    const int dy = step(shown.height());
    QRect result = shown;
    // An edge that would pass 0 stays where it is, and the growth then goes only right or down.
    // For example, with left 30 and width 640, 30−64 is below 0, so left stays 30 and the width
    // becomes 768.
    if (shown.left() - dx >= 0)
        result.moveLeft(shown.left() - dx);
    if (shown.top() - dy >= 0)
        result.moveTop(shown.top() - dy);
    result.setSize(QSize(shown.width() + 2 * dx, shown.height() + 2 * dy));
    return result;
}

QRect reduced(const QRect& shown, const QSize& window) {
    const int dx = step(shown.width());
    const int dy = step(shown.height());
    QRect result = shown;
    // Centring uses the size before the shrink. With a window of 800 and a width of 640, left
    // becomes 80, then the width becomes 512.
    if (shown.width() <= window.width())
        result.moveLeft((window.width() - shown.width()) / 2);
    if (shown.height() <= window.height())
        result.moveTop((window.height() - shown.height()) / 2);
    result.setSize(QSize(shown.width() - 2 * dx, shown.height() - 2 * dy));
    return result;
}

QString caption(int shownWidth, int pictureWidth) {
    // A picture width of 0 gives scale 0 instead of dividing by zero; 512 shown of 640 reads 0.8.
    const double scale = pictureWidth > 0 ? double(shownWidth) / pictureWidth : 0.0;
    return QStringLiteral("图片浏览 缩放：") + displayformat::formatNumber(scale, QStringLiteral("0.#"));
}

} // namespace picturezoom
