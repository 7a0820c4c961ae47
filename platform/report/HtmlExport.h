#pragma once

#include "PreparedReport.h"

#include <QString>

namespace report {

// Prepared pages to one HTML file: each page a box of its paper size with every item placed
// where it stands on paper; pictures and barcodes are embedded as PNG images.
class HtmlExport {
public:
    static bool write(const PreparedReport& report, const QString& path, QString* error = nullptr);
};

} // namespace report
