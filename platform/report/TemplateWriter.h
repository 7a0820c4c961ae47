#pragma once

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace report {

// Writes .fr3 XML in UTF-8: properties in their order, line breaks inside property values as
// character references, elements indented by two spaces.
class TemplateWriter {
public:
    static QByteArray write(const ReportTemplate& report);
    // Writes through a temporary file so a failed save leaves the old file whole.
    static bool writeFile(const ReportTemplate& report, const QString& path, QString* error = nullptr);
};

} // namespace report
