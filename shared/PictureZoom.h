#pragma once

#include <QRect>
#include <QString>

// The zoom by the mouse wheel of the catalogue's picture viewer and the order program's: each turn
// moves the shown picture's edges by a tenth of its shown size.
namespace picturezoom {

// The picture centred in the window at the given size.
QRect centred(const QSize& shown, const QSize& window);
// A turn away from the user: left and top move out by one step where they stay at or right of
// and below 0, width and height grow by two steps.
QRect enlarged(const QRect& shown);
// A turn towards the user: centred first in each direction in which the picture fits the window,
// then width and height lose two steps.
QRect reduced(const QRect& shown, const QSize& window);
// "图片浏览 缩放：" and the shown width by the picture's width, formatted "0.#".
QString caption(int shownWidth, int pictureWidth);

} // namespace picturezoom
