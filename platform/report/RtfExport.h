#pragma once

#include "PreparedReport.h"

#include <QString>

namespace report {

// Prepared pages to RTF: each line of texts (texts sharing a top edge) becomes a paragraph
// with tab stops at the texts' left edges, each prepared page an RTF page. Lines, frames,
// pictures and barcodes are not exported.
class RtfExport {
public:
    static bool write(const PreparedReport& report, const QString& path, QString* error = nullptr);
    // A text as RTF writes it: "\\", "{" and "}" escaped, line breaks and tabs as RTF words,
    // characters beyond ASCII as Unicode escapes.
    static QString escape(const QString& text);
};

} // namespace report
