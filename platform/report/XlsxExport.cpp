#include "XlsxExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <cmath>

namespace report {
namespace {

long gridKey(double value) {
    return std::lround(value / 4);
} // 4 page units snap one grid line

bool plainNumber(const QString& text, double* value) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 15 || trimmed != text)
        return false;
    if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('0')) && trimmed.at(1) != QLatin1Char('.'))
        return false; // codes with leading zeros stay text
    bool ok = false;
    *value = trimmed.toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

bool XlsxExport::write(const PreparedReport& report, const QString& path, QString* error) {
    // Columns: every left edge of a text on any page.
    QSet<long> lefts;
    for (const auto& page : report.pages)
        for (const auto& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                lefts.insert(gridKey(item.rect.left()));
    QList<long> columns(lefts.begin(), lefts.end());
    std::sort(columns.begin(), columns.end());

    // libxlsxwriter writes to a path; write beside the target, then move into place.
    const QString temporary = path + QStringLiteral(".part");
    lxw_workbook* workbook = workbook_new(QFile::encodeName(temporary).constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* wrap = workbook_add_format(workbook);
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    for (int c = 0; c + 1 < columns.size(); ++c) {
        const double units = (columns.at(c + 1) - columns.at(c)) * 4.0;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(2.0, units / 7.0), nullptr);
    }
    if (!columns.isEmpty())
        worksheet_set_column(sheet, lxw_col_t(columns.size() - 1), lxw_col_t(columns.size() - 1), 20,
                             nullptr);

    lxw_row_t rowBase = 0;
    for (const auto& page : report.pages) {
        QMap<long, QList<const PreparedItem*>> rows;
        for (const auto& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                rows[gridKey(item.rect.top())].append(&item);
        lxw_row_t row = rowBase;
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it, ++row) {
            for (const PreparedItem* item : it.value()) {
                const lxw_col_t column = lxw_col_t(columns.indexOf(gridKey(item->rect.left())));
                double value = 0;
                if (plainNumber(item->text, &value))
                    worksheet_write_number(sheet, row, column, value, nullptr);
                else
                    worksheet_write_string(sheet, row, column,
                                           QString(item->text).remove(QLatin1Char('\r')).toUtf8().constData(),
                                           wrap);
            }
        }
        rowBase = row;
    }
    const lxw_error status = workbook_close(workbook);
    if (status != LXW_NO_ERROR) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace report
