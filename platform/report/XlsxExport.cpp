/*
 * Lays the texts of all prepared pages out on one worksheet. A first pass collects column
 * positions from every page, so all pages share the same columns. A second pass writes each page's
 * texts row by row, with rowBase carrying the next free row so that pages follow each other
 * without gaps.
 */
#include "XlsxExport.h"

#include "WorkbookWriter.h"

#include <QMap>
#include <QSet>
#include <cmath>

namespace report {
namespace {

// lround rounds halves away from zero, so a left edge of 10 gives key 3 and 9 gives 2.
long gridKey(double value) {
    return std::lround(value / 4);
} // 4 page units snap one grid line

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

    sheet::WorkbookWriter workbook(path);
    if (!workbook.isOpen())
        return workbook.close(error);
    workbook.addWorksheet();
    for (int c = 0; c + 1 < columns.size(); ++c) {
        // Each width follows the gap to the next column edge: keys 25 and 60 give 140 units and a
        // width of 20. The last column has no following edge and gets a fixed 20.
        const double units = (columns.at(c + 1) - columns.at(c)) * 4.0;
        workbook.setColumnWidth(c + 1, std::max(2.0, units / 7.0));
    }
    if (!columns.isEmpty())
        workbook.setColumnWidth(int(columns.size()), 20);

    int rowBase = 1;
    for (const auto& page : report.pages) {
        QMap<long, QList<const PreparedItem*>> rows;
        for (const auto& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                rows[gridKey(item.rect.top())].append(&item);
        int row = rowBase;
        // Each distinct top key takes the next row, so vertical gaps between texts are collapsed.
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it, ++row)
            for (const PreparedItem* item : it.value())
                workbook.writeShown(row, int(columns.indexOf(gridKey(item->rect.left()))) + 1, item->text,
                                    sheet::WorkbookWriter::TextStyle::Wrapped);
        rowBase = row;
    }
    return workbook.close(error);
}

} // namespace report
