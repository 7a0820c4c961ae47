#include "WorkbookWriter.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <cmath>
#include <cstdio>

namespace sheet {

struct WorkbookWriter::Data {
    QString path;
    QString temporary;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    QHash<int, lxw_format*> textFormats;
    QHash<QString, lxw_format*> numberFormats;
    bool closed = false;

    lxw_worksheet* current() {
        if (!sheet && workbook)
            sheet = workbook_add_worksheet(workbook, nullptr);
        return sheet;
    }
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

WorkbookWriter::WorkbookWriter(const QString& path) : d(std::make_unique<Data>()) {
    d->path = path;
    // libxlsxwriter writes to a path: beside the target, moved into place on close.
    d->temporary = path + QStringLiteral(".part");
    d->workbook = workbook_new(QFile::encodeName(d->temporary).constData());
}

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
    d->sheet = workbook_add_worksheet(d->workbook, name.isEmpty() ? nullptr : utf8.constData());
}

void WorkbookWriter::setColumnWidth(int column, double characters) {
    if (lxw_worksheet* sheet = d->current(); sheet && column >= 1)
        worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), characters, nullptr);
}

void WorkbookWriter::writeText(int row, int column, const QString& text, TextStyle style) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1 || text.isEmpty())
        return;
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                           QString(text).remove(QLatin1Char('\r')).toUtf8().constData(), d->textFormat(style));
}

void WorkbookWriter::writeNumber(int row, int column, double value, const QString& numberFormat) {
    lxw_worksheet* sheet = d->current();
    if (!sheet || row < 1 || column < 1)
        return;
    worksheet_write_number(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, d->numberFormat(numberFormat));
}

void WorkbookWriter::writeShown(int row, int column, const QString& text, TextStyle style) {
    double value = 0;
    int decimals = 0;
    if (plainNumber(text, &value, &decimals))
        writeNumber(row, column, value,
                    decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QString());
    else
        writeText(row, column, text, style);
}

bool WorkbookWriter::close(QString* error) {
    if (d->closed)
        return true;
    d->closed = true;
    if (!d->workbook) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(d->path);
        return false;
    }
    d->current(); // a workbook needs a sheet
    const lxw_error status = workbook_close(d->workbook);
    d->workbook = nullptr;
    if (status != LXW_NO_ERROR) {
        QFile::remove(d->temporary);
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(d->path, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    // rename() replaces an old file in one step: it is there whole until the new one is.
    if (std::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->path).constData()) != 0) {
        QFile::remove(d->temporary);
        if (error)
            *error = QStringLiteral("cannot write %1").arg(d->path);
        return false;
    }
    return true;
}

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
    const int integerDigits = (point < 0 ? int(text.size()) : point) - firstDigit;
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
