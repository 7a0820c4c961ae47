#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// Writes an export's bytes through a temporary file, so a failed export leaves no half file.
class ExportFile {
public:
    static bool write(const QString& path, const QByteArray& bytes, QString* error);
};

} // namespace report
