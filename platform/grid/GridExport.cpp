/*
 * Writes a ShownTable (its titles, rows of shown texts and column widths in pixels) as a workbook,
 * tab-separated text, CSV, HTML or RTF. exportWithDialog asks for a file name, maps the chosen
 * filter to a format, appends that format's extension when the name has none, writes the file, and
 * then opens it or shows a warning. The text, CSV, HTML and RTF writers emit columnCount() cells
 * per line, padding short rows with empty cells. Text and CSV bytes go through gbk::encode, and
 * HTML is UTF-8.
 */
#include "GridExport.h"

#include <QFileInfo>

#include "Boxes.h"
#include "ExportFile.h"
#include "Gbk.h"
#include "Launcher.h"
#include "RtfExport.h"
#include "WorkbookWriter.h"

namespace grid::gridexport {
namespace {

// A cell's text on one line of a tab-separated file: its own tabs and line breaks become blanks.
QString textCell(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// Quotes a cell holding a comma, a double quote, a line break or leading or trailing whitespace,
// and doubles any inner quotes: say "hi" becomes "say ""hi""", while plain text is left bare.
QString csvCell(const QString& text) {
    const QString plain = QString(text).remove(QLatin1Char('\r'));
    if (!plain.contains(QLatin1Char(',')) && !plain.contains(QLatin1Char('"')) && !plain.contains(QLatin1Char('\n'))
        && plain.trimmed() == plain)
        return plain;
    return QLatin1Char('"') + QString(plain).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray separated(const ShownTable& table, bool csv) {
    QString out;
    auto line = [&](const QStringList& cells) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c > 0)
                out += csv ? QLatin1Char(',') : QLatin1Char('\t');
            const QString cell = c < cells.size() ? cells.at(c) : QString();
            out += csv ? csvCell(cell) : textCell(cell);
        }
        // Every line, the title line included, ends with CR LF.
        out += QStringLiteral("\r\n");
    };
    line(table.titles);
    for (const QStringList& row : table.rows)
        line(row);
    return gbk::encode(out);
}

QString htmlCell(const QString& text) {
    QString escaped = QString(text).remove(QLatin1Char('\r')).toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // An empty cell gets a non-breaking space so the cell still has content.
    return escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped;
}

QByteArray html(const ShownTable& table) {
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<style>\n"
        "table{border-collapse:collapse}\ntd,th{border:1px solid #808080;padding:1px 4px}\n"
        "th{background:#d4d0c8}\n</style>\n</head>\n<body>\n<table>\n<tr>");
    for (int c = 0; c < table.columnCount(); ++c)
        out += QStringLiteral("<th width=\"%1\">%2</th>")
                   .arg(c < table.widths.size() ? table.widths.at(c) : 64)
                   .arg(htmlCell(table.titles.at(c)));
    out += QStringLiteral("</tr>\n");
    for (const QStringList& row : table.rows) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < table.columnCount(); ++c)
            out += QStringLiteral("<td>%1</td>").arg(htmlCell(c < row.size() ? row.at(c) : QString()));
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray rtf(const ShownTable& table) {
    // 15 twips a pixel at 96 pixels an inch.
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    int right = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        // cellx takes each column's right edge, so widths accumulate: 100 and 50 pixels give 1500
        // and 2250 twips. Known widths below 8 pixels count as 8.
        right += 15 * (c < table.widths.size() ? std::max(table.widths.at(c), 8) : 64);
        rowStart += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    // Declares code page 936 and a font with charset 134; fs18 sets 9-point text, since RTF font
    // sizes are in half points.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\n{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\fs18\n");
    auto line = [&](const QStringList& cells, bool bold) {
        out += rowStart + QLatin1Char('\n');
        for (int c = 0; c < table.columnCount(); ++c)
            out += QStringLiteral("\\pard\\intbl%1 %2\\cell\n")
                       .arg(bold ? QStringLiteral("\\b") : QString(),
                            report::RtfExport::escape(c < cells.size() ? cells.at(c) : QString()));
        out += QStringLiteral("\\row\n");
    };
    line(table.titles, true);
    for (const QStringList& row : table.rows)
        line(row, false);
    out += QStringLiteral("}\n");
    return out.toLatin1();
}

bool workbook(const ShownTable& table, const QString& path, QString* error) {
    sheet::WorkbookWriter writer(path);
    if (!writer.isOpen())
        return writer.close(error);
    writer.addWorksheet();
    for (int c = 0; c < table.columnCount(); ++c) {
        // Characters of the default font's digit width, 7 pixels.
        const int width = c < table.widths.size() ? table.widths.at(c) : 64;
        // Pixel widths become character widths at 7 pixels a character, never under 2: 64 pixels
        // gives about 9.14.
        writer.setColumnWidth(c + 1, std::max(2.0, width / 7.0));
        // Sheet rows and columns count from 1; titles fill row 1, and table row r goes to sheet
        // row r + 2.
        writer.writeText(1, c + 1, table.titles.at(c), sheet::WorkbookWriter::TextStyle::Bold);
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows.at(r);
        for (int c = 0; c < table.columnCount() && c < row.size(); ++c)
            writer.writeShown(r + 2, c + 1, row.at(c));
    }
    return writer.close(error);
}

} // namespace

QString dialogFilter() {
    return QStringLiteral("Microsoft Excel 文件(*.xlsx)|*.xlsx|文本文件(*.txt)|*.TXT|Csv文件(*.csv)|*.Csv|"
                          "HTML文件(*.htm)|*.htm|RTF文件(*.rtf)|*.RTF");
}

// Indexes count from 1 in dialogFilter's order: 1 and any unknown index give Excel.
Format formatOfFilter(int filterIndex) {
    switch (filterIndex) {
    case 2:
        return Format::Text;
    case 3:
        return Format::Csv;
    case 4:
        return Format::Html;
    case 5:
        return Format::Rtf;
    default:
        return Format::Excel;
    }
}

QString extension(Format format) {
    switch (format) {
    case Format::Text:
        return QStringLiteral(".txt");
    case Format::Csv:
        return QStringLiteral(".csv");
    case Format::Html:
        return QStringLiteral(".htm");
    case Format::Rtf:
        return QStringLiteral(".rtf");
    case Format::Excel:
        break;
    }
    return QStringLiteral(".xlsx");
}

QString fileName(const QString& chosen, Format format) {
    // Only the file-name part is checked for a dot: "out/report" as CSV becomes "out/report.csv",
    // "data.v2" is kept as given, and an empty name stays empty.
    if (chosen.isEmpty() || QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        return chosen;
    return chosen + extension(format);
}

bool write(const ShownTable& table, Format format, const QString& path, QString* error) {
    switch (format) {
    case Format::Text:
        return report::ExportFile::write(path, separated(table, false), error);
    case Format::Csv:
        return report::ExportFile::write(path, separated(table, true), error);
    case Format::Html:
        return report::ExportFile::write(path, html(table), error);
    case Format::Rtf:
        return report::ExportFile::write(path, rtf(table), error);
    case Format::Excel:
        break;
    }
    return workbook(table, path, error);
}

bool exportWithDialog(const ShownTable& table, QWidget* parent) {
    // Starts at the first filter; formatOfFilter reads the value back after the dialog returns.
    int filterIndex = 1;
    const QString chosen = ui::saveFileName(QStringLiteral("导出数据"), dialogFilter(), {}, &filterIndex, parent);
    // An empty name from the dialog means nothing was written, and the function returns false.
    if (chosen.isEmpty())
        return false;
    const Format format = formatOfFilter(filterIndex);
    const QString path = fileName(chosen, format);
    QString error;
    if (!write(table, format, path, &error)) {
        ui::warning(QStringLiteral("无法保存文件：%1").arg(path), {}, parent);
        return false;
    }
    ui::openFile(path);
    return true;
}

} // namespace grid::gridexport
