/*
 * Writes an xlsx workbook with libxlsxwriter into a ".part" file beside the target path. Data
 * holds the library handles and caches formats by text style, by font key and by number mask, so
 * each distinct format is added to the workbook only once. Every write goes through current(),
 * which adds a default sheet when none exists yet. Writes turn 1-based rows and columns into the
 * library's 0-based ones and ignore any below 1. close() writes the file and renames it over the
 * target, and the destructor deletes the temporary file when close() was never called.
 */
#include "WorkbookWriter.h"
#include "FailureText.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <cmath>
#include <cstdio>

namespace sheet {

// The lxw_format pointers come from workbook_add_format; the hashes only cache them so that equal
// styles reuse one format.
struct WorkbookWriter::Data {
    QString path;
    QString temporary;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    QHash<int, lxw_format*> textFormats;
    QHash<QString, lxw_format*> numberFormats;
    bool closed = false;

    // Adds a sheet with the library's default name the first time a write finds none, so callers
    // need not call addWorksheet() first.
    lxw_worksheet* current() {
        if (!sheet && workbook)
            sheet = workbook_add_worksheet(workbook, nullptr);
        return sheet;
    }
    // Plain gives no format, which is the cell default. Wrapped wraps the text and aligns it to
    // the top, and every other style is bold. operator[] inserts a null entry on the first
    // request, and that entry is then filled in place through the reference.
    lxw_format* textFormat(TextStyle style) {
        if (style == TextStyle::Plain || !workbook)
            return nullptr;
        lxw_format*& format = textFormats[int(style)];
        if (!format) {
            format = workbook_add_format(workbook);
            if (style == TextStyle::Wrapped) {
                format_set_text_wrap(format);
                format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            } else {
                format_set_bold(format);
            }
        }
        return format;
    }
    QHash<QString, lxw_format*> fontFormats;
    // The key joins every font field and the mask, so cells with equal fonts and masks share one
    // format. The mask is part of the key because a number cell needs its number format on the
    // same format object as its font.
    lxw_format* fontFormat(const CellFont& font, const QString& mask = {}) {
        if (!workbook)
            return nullptr;
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                .arg(font.family)
                                .arg(font.points)
                                .arg(font.bold)
                                .arg(font.italic)
                                .arg(font.wrapped)
                                .arg(int(font.alignment))
                                .arg(mask);
        lxw_format*& format = fontFormats[key];
        if (!format) {
            format = workbook_add_format(workbook);
            if (!font.family.isEmpty())
                format_set_font_name(format, font.family.toUtf8().constData());
            if (font.points > 0)
                format_set_font_size(format, font.points);
            if (font.bold)
                format_set_bold(format);
            if (font.italic)
                format_set_italic(format);
            if (font.wrapped)
                format_set_text_wrap(format);
            // Centre wins when both centre and right are set. The vertical centring below is a
            // separate setting, so it keeps the horizontal one.
            if (font.alignment & Qt::AlignHCenter)
                format_set_align(format, LXW_ALIGN_CENTER);
            else if (font.alignment & Qt::AlignRight)
                format_set_align(format, LXW_ALIGN_RIGHT);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            if (!mask.isEmpty())
                format_set_num_format(format, mask.toUtf8().constData());
        }
        return format;
    }
    // An empty mask gives no format, so the number shows in the General format.
    lxw_format* numberFormat(const QString& mask) {
        if (mask.isEmpty() || !workbook)
            return nullptr;
        lxw_format*& format = numberFormats[mask];
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, mask.toUtf8().constData());
        }
        return format;
    }
};

// When workbook_new fails, workbook stays null. Every write then returns early, and close()
// reports the error.
WorkbookWriter::WorkbookWriter(const QString& path) : d(std::make_unique<Data>()) {
    d->path = path;
    // libxlsxwriter writes to a path: beside the target, moved into place on close.
    d->temporary = path + QStringLiteral(".part");
    d->workbook = workbook_new(QFile::encodeName(d->temporary).constData());
}

// An unclosed workbook still has to be closed to release it; that writes the temporary file, which
// is then deleted so the target is left untouched.
WorkbookWriter::~WorkbookWriter() {
    if (!d->closed && d->workbook) {
        workbook_close(d->workbook);
        QFile::remove(d->temporary);
    }
}

bool WorkbookWriter::isOpen() const {
    return d->workbook != nullptr;
}

void WorkbookWriter::addWorksheet(const QString& name) {
    if (!d->workbook)
        return;
    const QByteArray utf8 = name.toUtf8();
    // The byte array is kept in a local so its pointer lives through the call. When the library
    // returns no sheet, the next write adds one with a default name.
    d->sheet = workbook_add_worksheet(d->workbook, name.isEmpty() ? nullptr : utf8.constData());
}

void WorkbookWriter::setColumnWidth(int column, double characters) {
    if (lxw_worksheet* sheet = d->current(); sheet && column >= 1)
        worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), characters, nullptr);
}

// Empty text writes nothing at all. Carriage returns are removed, so "\r\n" line breaks end up as
// "\n".
void WorkbookWriter::writeText(int row, int column, const QString& text, TextStyle style) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1 || text.isEmpty())
        return;
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                           QString(text).remove(QLatin1Char('\r')).toUtf8().constData(),
                           d->textFormat(style));
}

void WorkbookWriter::writeNumber(int row, int column, double value, const QString& numberFormat) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1)
        return;
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                           d->numberFormat(numberFormat));
}

// For example, "12.50" is written as the number 12.5 with format "0.00", "7" as 7 in General, and
// "0012" as text.
void WorkbookWriter::writeShown(int row, int column, const QString& text, TextStyle style) {
    double value = 0;
    int decimals = 0;
    if (plainNumber(text, &value, &decimals))
        writeNumber(row, column, value,
                    decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QString());
    else
        writeText(row, column, text, style);
}

// Unlike the style overload, empty text still writes a blank cell, so the font format shows in it.
void WorkbookWriter::writeText(int row, int column, const QString& text, const CellFont& font) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1)
        return;
    const QByteArray utf8 = QString(text).remove(QLatin1Char('\r')).toUtf8();
    lxw_format* format = d->fontFormat(font);
    if (text.isEmpty())
        worksheet_write_blank(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), format);
    else
        worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), format);
}

void WorkbookWriter::writeNumber(int row, int column, double value, const QString& numberFormat,
                                 const CellFont& font) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1)
        return;
    // Font and number mask go onto one format, because a cell holds only one.
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                           d->fontFormat(font, numberFormat));
}

void WorkbookWriter::mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn,
                                const QString& text, const CellFont& font) {
    lxw_worksheet* sheet = d->current();
    // Reversed ranges and those starting above row 1 or left of column 1 are ignored.
    if (!sheet || firstRow < 1 || firstColumn < 1 || lastRow < firstRow || lastColumn < firstColumn)
        return;
    const QByteArray utf8 = QString(text).remove(QLatin1Char('\r')).toUtf8();
    worksheet_merge_range(sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstColumn - 1), lxw_row_t(lastRow - 1),
                          lxw_col_t(lastColumn - 1), utf8.constData(), d->fontFormat(font));
}

void WorkbookWriter::setRowHeight(int row, double points) {
    if (lxw_worksheet* sheet = d->current(); sheet && row >= 1 && points > 0)
        worksheet_set_row(sheet, lxw_row_t(row - 1), points, nullptr);
}

void WorkbookWriter::repeatTitleRows(int firstRow, int lastRow) {
    if (lxw_worksheet* sheet = d->current(); sheet && firstRow >= 1 && lastRow >= firstRow)
        worksheet_repeat_rows(sheet, lxw_row_t(firstRow - 1), lxw_row_t(lastRow - 1));
}

void WorkbookWriter::setHeaderFooter(const QString& header, const QString& footer) {
    lxw_worksheet* sheet = d->current();
    if (!sheet)
        return;
    // The UTF-8 copies live until the end, so the pointers handed to the library stay valid.
    const QByteArray headerText = header.toUtf8();
    const QByteArray footerText = footer.toUtf8();
    if (!header.isEmpty() && header.size() <= 255)
        worksheet_set_header(sheet, headerText.constData());
    if (!footer.isEmpty() && footer.size() <= 255)
        worksheet_set_footer(sheet, footerText.constData());
}

bool WorkbookWriter::close(QString* error) {
    if (d->closed)
        return true;
    // Set before any outcome, so the destructor leaves the files alone from here on, even after a
    // failure.
    d->closed = true;
    if (!d->workbook) {
        if (error)
            *error = QStringLiteral("无法写入表格文件“%1”。").arg(d->path);
        return false;
    }
    d->current(); // a workbook needs a sheet
    const lxw_error status = workbook_close(d->workbook);
    // The handle is not used after workbook_close, whatever the status, so isOpen() reports false
    // from now on.
    d->workbook = nullptr;
    if (status != LXW_NO_ERROR) {
        QFile::remove(d->temporary);
        if (error)
            *error = errortext::failure(QStringLiteral("无法写入表格文件“%1”").arg(d->path),
                                        QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    // rename() replaces an old file in one step: it is there whole until the new one is.
    if (std::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->path).constData()) !=
        0) {
        // A failed rename leaves the target as it was, and the written temporary file is deleted.
        QFile::remove(d->temporary);
        if (error)
            *error = QStringLiteral("无法写入表格文件“%1”。").arg(d->path);
        return false;
    }
    return true;
}

// Each character after an optional leading "-" must be an ASCII digit, apart from one ".". A
// second "." or any other digit script fails the check.
bool WorkbookWriter::plainNumber(const QString& text, double* value, int* decimals) {
    if (text.isEmpty() || text.size() > 15)
        return false;
    int i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int firstDigit = i;
    int point = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && point < 0)
            point = i;
        else if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    // For example, "-12.5" has firstDigit 1 and point 3, which gives 2 integer digits.
    const int integerDigits = (point < 0 ? int(text.size()) : point) - firstDigit;
    // This rejects "-" and ".5", which have no integer digit, and "5.", which has nothing after
    // the point.
    if (integerDigits < 1 || point == text.size() - 1)
        return false;
    if (integerDigits > 1 && text.at(firstDigit) == QLatin1Char('0'))
        return false; // codes with leading zeros stay text
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    if (decimals)
        *decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    return true;
}

} // namespace sheet
