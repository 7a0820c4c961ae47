// 配件仓库: the layout file of the warehouse page.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace picture {

class WarehousePage;

namespace warehouselayout {

// A column description of "配件仓设置.txt": visibility, position (from 1), width and caption,
// separated by commas. Only the fields closed by a comma count; after the fourth comma the rest
// of the value replaces the caption.
struct ColumnSpec {
    bool visible = false;
    int position = 1;
    int width = 0;
    std::optional<QString> caption; // at most 18 GBK bytes, never empty

    bool operator==(const ColumnSpec&) const = default;
};

// Throws ConversionError for a position or width that is no whole number.
ColumnSpec ParseColumnSpec(const QString& value);

// Applies the layout file to the warehouse page: the receipt and issue buttons, the
// specification label, the stock grid's row height and columns. A value that cannot be read
// leaves that entry as designed; the problems are returned as texts for the user.
QStringList LoadWarehouseLayout(const QString& path, WarehousePage& page);

} // namespace warehouselayout

} // namespace picture
