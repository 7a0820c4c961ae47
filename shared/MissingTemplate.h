#pragma once

#include <QString>

// The message for a template the office lacks (deleted, or an office made before the template
// shipped): the file, its folder, and how to make it again.
namespace missingtemplate {

enum class Kind { Report, HtmlPage, Spreadsheet };

// "<lead>：<name>", the folder, the way to make the file with the system's own tools, and that
// picture-office puts back the templates a new office gets.
QString text(const QString& path, Kind kind, const QString& lead = QStringLiteral("模板文件不存在"));

} // namespace missingtemplate
