#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

// Texts written onto pictures by the catalogue's picture page and the order program's viewer.
namespace textonpicture {

// Draws the text on a transparent background with its top left at the point.
void drawText(QImage& picture, const QPoint& at, const QString& text, const QFont& font,
              const QColor& colour = Qt::black);

} // namespace textonpicture
