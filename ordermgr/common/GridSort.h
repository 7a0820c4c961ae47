// The sorting of the order tabs' grids by a click on a column title.
#pragma once

namespace grid {
class StringGrid;
}

namespace ordermgr {

// Sorts the rows below the fixed rows by the cell of the column, ascending or descending. Text
// mode compares the cells' GBK bytes; numeric mode compares them as numbers, an empty cell
// counting as 0 (the cell stays empty). Rows move with their cells from the first non-fixed column
// on; the fixed columns (the serial numbers) stay in place. When a cell cannot be compared (not a
// number in numeric mode) the error box is shown, the grid stays as it was and the result is false.
bool SortGridByColumn(grid::StringGrid& grid, int column, bool ascending, bool numeric);

// A left click on the title row of the grid: sorts it in text mode by the column, in the
// direction opposite to the grid's "Tag" property (0 ascending), and toggles the tag, so that
// repeated clicks alternate the direction.
void SortGridOnHeaderClick(grid::StringGrid& grid, int column);

} // namespace ordermgr
