#pragma once

#include "PreparedReport.h"

#include <QPageSize>

class QPainter;

namespace report {

// Paints prepared pages. The painter's transform must map page units (96 per inch) to the
// device; fonts are sized for the painter's device so that text keeps its size at any
// resolution and zoom.
class PagePainter {
public:
    static void paint(QPainter& painter, const PreparedPage& page);
    static void paintItem(QPainter& painter, const PreparedItem& item, double fontScale);
    // The scale from page units to a device of that resolution.
    static double unitScale(double deviceDpi) { return deviceDpi / PreparedReport::UnitsPerInch; }
    // The paper of a prepared page, in millimetres.
    static QPageSize pageSize(const PreparedPage& page, QPageSize::SizeMatchPolicy match);
    // The font of a text item as it is laid out on a 96 dpi device (for measuring).
    static QFont layoutFont(const QFont& font, double fontScale = 1.0);
    // Flags of QPainter::drawText for a text item.
    static int textFlags(const PreparedItem& item);

private:
    class FontCache;
    class FrameBatch;
    static void drawItem(QPainter& painter, const PreparedItem& item, double fontScale, FontCache* fonts,
                         FrameBatch* frames);
};

} // namespace report
