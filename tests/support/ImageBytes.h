#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A picture of one colour as the bytes of an image file in the format ("JPEG", "PNG"); quality -1
// is the format's default.
inline QByteArray imageBytes(QSize size, const QColor& colour, const char* format, int quality = -1) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}
