#pragma once

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace report {

// Reads .fr3 XML. The declared encoding may be UTF-8 or GBK (also given as GB2312, GB18030 or
// cp936); a file without a declaration is read as UTF-8 and, when that fails, as GBK.
class TemplateReader {
public:
    // The template, or nothing with *error saying where and why the file was refused.
    static std::optional<ReportTemplate> read(const QByteArray& data, QString* error = nullptr);
    static std::optional<ReportTemplate> readFile(const QString& path, QString* error = nullptr);

    // The bytes decoded by their declaration, with the declaration rewritten to UTF-8.
    static QString decode(const QByteArray& data);
};

} // namespace report
