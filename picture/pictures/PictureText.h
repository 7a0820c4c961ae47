// 添加文字 and 写条码价到图片: texts written onto a picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "TextOnPicture.h"

namespace picture {

// Texts written onto a shown picture. They change the picture on the screen only; nothing is
// stored, so users export the picture when they want to keep them.
namespace picturetext {

// Where on the picture a text box writes: the box's top left in window coordinates, less the
// shown picture's top left there (and the box's 4-pixel inner margin across), scaled from the
// shown size to the picture's own size and rounded.
QPoint textPoint(const QPoint& boxTopLeft, const QPoint& pictureOffset, const QSize& pictureSize,
                 const QSize& shownSize);
// Where the price goes: 30 pixels in, at four fifths of the height.
QPoint pricePoint(const QSize& pictureSize);
using ::textonpicture::drawText;

} // namespace picturetext

} // namespace picture
