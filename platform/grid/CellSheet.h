#pragma once

#include <QString>
#include <vector>

#include "GridRect.h"

namespace grid {

// The texts and merged areas of a whole grid, as a cell file keeps them.
struct CellSheet {
    int columns = 0;
    int rows = 0;
    std::vector<QString> cells; // row by row, columns × rows texts
    std::vector<GridRect> merges;

    QString cell(int column, int row) const {
        return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
    bool operator==(const CellSheet&) const = default;
};

} // namespace grid
