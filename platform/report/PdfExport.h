#pragma once

#include "PreparedReport.h"

#include <QString>

namespace report {

// Prepared pages to a PDF file, each page at its own paper size; text stays text.
class PdfExport {
public:
    static bool write(const PreparedReport& report, const QString& path, QString* error = nullptr);
};

} // namespace report
