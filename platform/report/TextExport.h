#pragma once

#include "PreparedReport.h"

#include <QString>

namespace report {

// Prepared pages to plain text in GBK (the dot-matrix way): texts placed on a grid of 12
// characters per inch and 6 lines per inch, pages separated by form feeds.
class TextExport {
public:
    static bool write(const PreparedReport& report, const QString& path, QString* error = nullptr);
};

} // namespace report
