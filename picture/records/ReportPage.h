#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace picture {

// A report page that could not be written; the error handler shows the message.
class ReportPageError : public std::runtime_error {
public:
    explicit ReportPageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The pages and lists the warehouse and the record print write for the browser or the text
// editor: lines collected, then written whole in GBK into the office folder and opened.
namespace reportpage {

// The file's path in the office folder.
QString pathOf(const QString& fileName);

// Writes the lines (CRLF after each) in GBK to the file in the office folder through a temporary
// file, so a failed write leaves no half page; throws ReportPageError naming the file when it
// cannot be written, and then nothing is opened. Returns the file's path once it is opened.
QString writeAndOpen(const QString& fileName, const QStringList& lines);

// The bytes the file receives.
QByteArray encode(const QStringList& lines);

// A stored or typed text as it goes into a page: trailing blanks removed and HTML-escaped, so a
// stored "<script>" is shown, never run.
QString html(const QString& text);

} // namespace reportpage

} // namespace picture
