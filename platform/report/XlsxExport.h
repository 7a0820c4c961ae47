#pragma once

#include "PreparedReport.h"

#include <QString>

namespace report {

// Prepared pages to one worksheet: the texts of all pages go into a grid whose columns are the
// left edges of the texts and whose rows are their top edges; plain numbers become numbers.
// Lines, frames, pictures and barcodes are not exported.
class XlsxExport {
public:
    static bool write(const PreparedReport& report, const QString& path, QString* error = nullptr);
};

} // namespace report
