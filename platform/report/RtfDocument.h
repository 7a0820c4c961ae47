#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace report {

// A rich text as an RTF file: its paragraphs with the fonts, sizes, styles and colours of their
// pieces. Pictures and other embedded objects are left out. Texts are escaped as RtfExport does.
class RtfDocument {
public:
    static QByteArray toRtf(const QTextDocument& document);
    static bool write(const QTextDocument& document, const QString& path, QString* error = nullptr);
};

} // namespace report
