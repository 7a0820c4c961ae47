/*
 * Maps a template's bar type name to a zint symbology number, then encodes data with zint and
 * returns the symbol's dark modules as rectangles fitted into a target box. symbologyFor produces
 * the number that make consumes, and isTwoDimensional decides how make scales. Make encodes the
 * data, asks zint for a vector rendering, and maps each rectangle from symbol units into the box.
 * Any failure comes back as text in Result.error, with no bars.
 */
#include "Barcode.h"

#include <zint.h>

#include <QHash>
#include <memory>

namespace report {

int Barcode::symbologyFor(const QString& barType) {
    static const QHash<QString, int> types = {
        {QStringLiteral("bccode128"), BARCODE_CODE128},
        {QStringLiteral("bccode128a"), BARCODE_CODE128},
        {QStringLiteral("bccode128b"), BARCODE_CODE128B},
        {QStringLiteral("bccode128c"), BARCODE_CODE128},
        {QStringLiteral("bccodeean128"), BARCODE_GS1_128},
        {QStringLiteral("bccodeean128a"), BARCODE_GS1_128},
        {QStringLiteral("bccodeean128b"), BARCODE_GS1_128},
        {QStringLiteral("bccodeean128c"), BARCODE_GS1_128},
        {QStringLiteral("bccodeean13"), BARCODE_EANX},
        {QStringLiteral("bccodeean8"), BARCODE_EANX},
        {QStringLiteral("bccode39"), BARCODE_CODE39},
        {QStringLiteral("bccode39extended"), BARCODE_EXCODE39},
        {QStringLiteral("bccode93"), BARCODE_CODE93},
        {QStringLiteral("bccode93extended"), BARCODE_CODE93},
        {QStringLiteral("bccode_2_5_interleaved"), BARCODE_C25INTER},
        {QStringLiteral("bccode_2_5_industrial"), BARCODE_C25IND},
        {QStringLiteral("bccode_2_5_matrix"), BARCODE_C25STANDARD},
        {QStringLiteral("bccodecodabar"), BARCODE_CODABAR},
        {QStringLiteral("bccodemsi"), BARCODE_MSI_PLESSEY},
        {QStringLiteral("bccodepostnet"), BARCODE_POSTNET},
        {QStringLiteral("bccodeupc_a"), BARCODE_UPCA},
        {QStringLiteral("bccodeupc_e0"), BARCODE_UPCE},
        {QStringLiteral("bccodeupc_e1"), BARCODE_UPCE},
        {QStringLiteral("bccodeqr"), BARCODE_QRCODE},
        {QStringLiteral("bcqr"), BARCODE_QRCODE},
        {QStringLiteral("bccodedatamatrix"), BARCODE_DATAMATRIX},
        {QStringLiteral("bccodepdf417"), BARCODE_PDF417},
        {QStringLiteral("bcpdf417"), BARCODE_PDF417},
    };
    // Trimming and lowercasing let " bcCode128 " and "BCCODE128" find the same entry. A name that
    // is not in the table yields 0, which make rejects as an unknown type.
    return types.value(barType.trimmed().toLower(), 0);
}

// Make scales these three symbologies uniformly and centres them in the box; every other symbology
// is stretched to fill the box on each axis separately.
bool Barcode::isTwoDimensional(int symbology) {
    return symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX || symbology == BARCODE_PDF417;
}

Barcode::Result Barcode::make(int symbology, const QString& data, const QRectF& box) {
    Result result;
    if (symbology == 0) {
        result.error = QStringLiteral("unknown barcode type");
        return result;
    }
    if (data.isEmpty()) {
        result.error = QStringLiteral("no barcode data");
        return result;
    }
    // The custom deleter runs ZBarcode_Delete on every early return below, so no path leaks the
    // zint symbol.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        result.error = QStringLiteral("barcode library out of memory");
        return result;
    }
    symbol->symbology = symbology;
    // With human-readable text turned off, the vector output holds only bars and no text. Any
    // caption is left to the caller.
    symbol->show_hrt = 0;
    // The QString is passed to zint as UTF-8 bytes, so zint is told to expect Unicode input rather
    // than raw bytes.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int status = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Statuses below ZINT_ERROR are warnings; the symbol is still usable, so only codes at or
    // above ZINT_ERROR abort.
    if (status >= ZINT_ERROR) {
        result.error = QStringLiteral("barcode '%1': %2").arg(data, QString::fromLatin1(symbol->errtxt));
        return result;
    }
    // This renders the encoded symbol into zint's vector structure at rotation 0. Its rectangles,
    // width and height are in symbol units, which the scaling below converts to box units.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        result.error = QStringLiteral("barcode '%1': %2").arg(data, QString::fromLatin1(symbol->errtxt));
        return result;
    }
    const zint_vector* vector = symbol->vector;
    if (vector->width <= 0 || vector->height <= 0) {
        result.error = QStringLiteral("barcode '%1': empty symbol").arg(data);
        return result;
    }
    // Worked example: a 100×50 box and a 20×20 QR symbol give scaleX 5 and scaleY 2.5. The
    // two-dimensional branch takes 2.5 for both, draws a 50×50 symbol, and shifts the origin by
    // (25, 0) to centre it.
    double scaleX = box.width() / vector->width;
    double scaleY = box.height() / vector->height;
    QPointF origin = box.topLeft();
    if (isTwoDimensional(symbology)) {
        const double scale = std::min(scaleX, scaleY);
        origin +=
            QPointF((box.width() - vector->width * scale) / 2, (box.height() - vector->height * scale) / 2);
        scaleX = scaleY = scale;
    }
    // Zint keeps the rectangles as a singly linked list ending in null. Each one is offset from
    // origin and scaled on both axes.
    for (const zint_vector_rect* bar = vector->rectangles; bar; bar = bar->next) {
        if (bar->colour > 0 && bar->colour != 7) // 8 is white, other colours are not ours
            continue;
        result.bars.append(QRectF(origin.x() + bar->x * scaleX, origin.y() + bar->y * scaleY,
                                  bar->width * scaleX, bar->height * scaleY));
    }
    return result;
}

} // namespace report
