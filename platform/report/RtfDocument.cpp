/*
 * Converts a QTextDocument to RTF bytes by walking every block and fragment. The body is built
 * first, and the fonts and colours it uses are collected into lists whose positions become the
 * table numbers. The header with both tables is assembled afterwards and placed before the body.
 * write hands the bytes to ExportFile::write.
 */
#include "RtfDocument.h"

#include "ExportFile.h"
#include "RtfExport.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace report {

namespace {

// The character that stands for an embedded object (a picture) in a fragment's text.
constexpr QChar ObjectReplacement(0xFFFC);

} // namespace

QByteArray RtfDocument::toRtf(const QTextDocument& document) {
    // Font 0 is the document's default family, which \deff0 in the header names as the default
    // font.
    QStringList fonts{document.defaultFont().family()};
    QList<QColor> colours;
    QString body;
    // A font sized in pixels reports a point size of -1, so 9 pt is used in that case.
    const double defaultSize =
        document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 9.0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph break goes before every block except the first; the last block is closed by
        // the \par written after the body.
        if (block != document.begin())
            body += QStringLiteral("\\par\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            QString text = fragment.text();
            // Object characters inside text are dropped, and Qt's line separator becomes '\n',
            // which escape writes as \line. A fragment left empty writes no group at all.
            text.remove(ObjectReplacement);
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            if (text.isEmpty())
                continue;
            const QFont font = format.font();
            // Semicolons end a font-table entry, so they are stripped before the family is looked
            // up or stored.
            const QString family = QString(font.family()).remove(QLatin1Char(';'));
            qsizetype fontIndex = fonts.indexOf(family);
            if (fontIndex < 0) {
                fontIndex = fonts.size();
                fonts.append(family);
            }
            // RTF \fs counts half points: 10.5 pt gives \fs21, and the 9 pt fallback gives \fs18.
            const double size = format.fontPointSize() > 0 ? format.fontPointSize() : defaultSize;
            body += QStringLiteral("{\\f%1\\fs%2").arg(fontIndex).arg(std::lround(size * 2));
            // Only fragments with an explicit foreground get \cf; all others keep the default
            // colour.
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor colour = format.foreground().color();
                qsizetype colourIndex = colours.indexOf(colour);
                if (colourIndex < 0) {
                    colourIndex = colours.size();
                    colours.append(colour);
                }
                // Index 0 of the table is the default colour.
                body += QStringLiteral("\\cf%1").arg(colourIndex + 1);
            }
            if (font.bold())
                body += QStringLiteral("\\b");
            if (font.italic())
                body += QStringLiteral("\\i");
            if (font.underline())
                body += QStringLiteral("\\ul");
            if (font.strikeOut())
                body += QStringLiteral("\\strike");
            // The space ends the last control word. The closing brace ends the group, so this
            // fragment's formatting does not carry into the next one.
            body += QLatin1Char(' ') + RtfExport::escape(text) + QLatin1Char('}');
        }
    }
    // The tables can only be written now, once the body has collected every font and colour it
    // refers to.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\n{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset134 %2;}").arg(i).arg(RtfExport::escape(fonts.at(i)));
    // The lone ";" right after \colortbl is the empty default entry that the \cf numbers count
    // after.
    out += QStringLiteral("}\n{\\colortbl;");
    for (const QColor& colour : std::as_const(colours))
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    out += QStringLiteral("}\n\\pard\\plain\n") + body + QStringLiteral("\\par\n}\n");
    return out.toLatin1();
}

bool RtfDocument::write(const QTextDocument& document, const QString& path, QString* error) {
    return ExportFile::write(path, toRtf(document), error);
}

} // namespace report
