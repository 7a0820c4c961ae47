/*
 * Writes small workbooks with libxlsxwriter from a Template description, and reads parts back out
 * of saved packages. make turns Template cells into 0-based libxlsxwriter calls; for an .xltx it
 * then reopens the zip through ZipPackage and switches the main content type. part, wellFormed and
 * anchors inspect a package after a workbook under test has saved it: part pulls one entry out,
 * wellFormed parses it, and anchors lists the drawing's pictures.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <xlsxwriter.h>

#include "ImageBytes.h"
#include "ZipPackage.h"

// Workbook templates for tests, written by libxlsxwriter as a spreadsheet program saves them, and
// readers of what a filled workbook holds.
namespace sheettemplates {

// Rows and columns count from 1, while libxlsxwriter counts from 0, so make subtracts one from
// each.
struct Cell {
    int row;    // from 1
    int column; // from 1
    QString text;
    // Wrapped cells share the single text-wrap format that make creates.
    bool wrapped = false;
};

struct Template {
    QList<Cell> cells;
    QList<QPair<int, double>> columnWidths; // column from 1, width in characters
    QString pictureFile;                    // placed at A1 when given (the sheet then has a drawing)
    // When set, make rewrites [Content_Types].xml after libxlsxwriter has closed the file.
    bool asTemplate = false;                // an .xltx
    QList<Cell> formulas;                   // text: the formula with its "="
    QList<QPair<QString, QString>> merged;  // "A5:C6" and the range's text
};

// Returns false if the workbook cannot be created, if closing it fails, or, for templates, if the
// package cannot be reopened or saved.
inline bool make(const QString& path, const Template& contents) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    // Only one worksheet is made, with no name given, so libxlsxwriter picks its default name.
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* wrap = workbook_add_format(workbook);
    format_set_text_wrap(wrap);
    for (const auto& [column, width] : contents.columnWidths)
        worksheet_set_column(worksheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    for (const Cell& cell : contents.cells) {
        bool isNumber = false;
        // Text that parses as a double is written as a number, so "12.5" is stored numerically and
        // "{x}" as a string.
        const double number = cell.text.toDouble(&isNumber);
        if (isNumber)
            worksheet_write_number(worksheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1), number,
                                   cell.wrapped ? wrap : nullptr);
        else
            worksheet_write_string(worksheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1),
                                   cell.text.toUtf8().constData(), cell.wrapped ? wrap : nullptr);
    }
    // Formulas carry no format; libxlsxwriter drops the leading "=", which is why readers see
    // "SUM(B3:B4)".
    for (const Cell& cell : contents.formulas)
        worksheet_write_formula(worksheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1),
                                cell.text.toUtf8().constData(), nullptr);
    for (const auto& [range, text] : contents.merged) {
        // The libxlsxwriter name macros read the two corners of "A8:C9": rows 7 and 8 and columns
        // 0 to 2, all 0-based.
        const QByteArray name = range.toLatin1();
        worksheet_merge_range(worksheet, lxw_name_to_row(name.constData()), lxw_name_to_col(name.constData()),
                              lxw_name_to_row_2(name.constData()), lxw_name_to_col_2(name.constData()),
                              text.toUtf8().constData(), nullptr);
    }
    if (!contents.pictureFile.isEmpty())
        worksheet_insert_image(worksheet, 0, 0, QFile::encodeName(contents.pictureFile).constData());
    // workbook_close is what writes the file, so a write failure shows up only here.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return false;
    if (!contents.asTemplate)
        return true;
    sheet::ZipPackage package;
    if (!package.open(path))
        return false;
    const QString types = QStringLiteral("[Content_Types].xml");
    QString text = QString::fromUtf8(package.read(types));
    // Only the main part's content type changes; every other entry stays as libxlsxwriter wrote
    // it.
    text.replace(QStringLiteral("spreadsheetml.sheet.main+xml"),
                 QStringLiteral("spreadsheetml.template.main+xml"));
    package.write(types, text.toUtf8());
    return package.save();
}

inline QByteArray pngBytes(int width, int height, QColor colour = Qt::red) {
    return imageBytes(QSize(width, height), colour, "PNG");
}

inline QByteArray part(const QString& workbook, const QString& name) {
    sheet::ZipPackage package;
    // An empty array stands for a package that could not be opened.
    return package.open(workbook) ? package.read(name) : QByteArray();
}

// Whether the XML parses without an error.
inline bool wellFormed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    // The whole document must be read, because an error may only appear near its end.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The pictures of a drawing part: anchor cell (from 0, as the format counts) and size in EMU.
struct Anchor {
    int column = -1;
    int row = -1;
    qint64 cx = 0;
    qint64 cy = 0;
    QString embed;
};

inline QList<Anchor> anchors(const QByteArray& drawing) {
    QList<Anchor> found;
    QXmlStreamReader reader(drawing);
    bool inFrom = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::StartElement) {
            // Each anchor element starts a new entry, and the child elements after it fill in the
            // last entry.
            if (name == QLatin1String("oneCellAnchor") || name == QLatin1String("twoCellAnchor"))
                found.append(Anchor{});
            else if (name == QLatin1String("from"))
                inFrom = true;
            else if (inFrom && name == QLatin1String("col") && !found.isEmpty())
                found.last().column = reader.readElementText().toInt();
            else if (inFrom && name == QLatin1String("row") && !found.isEmpty())
                found.last().row = reader.readElementText().toInt();
            else if (name == QLatin1String("ext") && !found.isEmpty() && found.last().cx == 0 &&
                     reader.namespaceUri().contains(QLatin1String("spreadsheetDrawing"))) {
                found.last().cx = reader.attributes().value("cx").toLongLong();
                found.last().cy = reader.attributes().value("cy").toLongLong();
            } else if (name == QLatin1String("blip") && !found.isEmpty())
                found.last().embed =
                    reader.attributes()
                        .value(QStringLiteral(
                                   "http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QStringLiteral("embed"))
                        .toString();
        } else if (token == QXmlStreamReader::EndElement && name == QLatin1String("from")) {
            // Leaving from turns off the column and row capture before any to element.
            inFrom = false;
        }
    }
    return found;
}

} // namespace sheettemplates
