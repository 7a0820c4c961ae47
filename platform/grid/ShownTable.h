#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace grid {

// What a grid shows, as texts: its visible columns in their order (title and width in pixels)
// and the rows to export, each cell's text as the grid shows it (formats applied). A picture
// column gives its key text.
struct ShownTable {
    QStringList titles;
    QList<int> widths;
    QList<QStringList> rows;

    int columnCount() const { return int(titles.size()); }
};

} // namespace grid
