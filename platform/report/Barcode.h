#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace report {

// Barcodes through zint: the symbol's bars as rectangles scaled into a box.
class Barcode {
public:
    struct Result {
        QList<QRectF> bars;
        QString error; // empty when the data could be encoded
    };

    // The zint symbology for a template's BarType ("bcCode128", "bcCodeEAN13", "bcCode39",
    // "bcCodeQR" ...); 0 when the type is unknown.
    static int symbologyFor(const QString& barType);
    static bool isTwoDimensional(int symbology);

    // Encodes data and fits the bars into box; a two-dimensional symbol keeps its squares.
    static Result make(int symbology, const QString& data, const QRectF& box);
};

} // namespace report
