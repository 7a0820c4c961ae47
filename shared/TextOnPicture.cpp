/*
 * Draws one text onto an image in place, converting the image to RGB32 first unless it is already
 * RGB32 or ARGB32.
 */
#include "TextOnPicture.h"

#include <QPainter>

namespace textonpicture {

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
    // QPainter places text by its baseline, so adding the ascent puts the text's top at the given
    // point.
    painter.drawText(at + QPoint(0, painter.fontMetrics().ascent()), text);
}

} // namespace textonpicture
