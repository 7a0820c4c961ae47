// 导出 (the grids' export): a grid written to a text or spreadsheet file.
#pragma once

class QString;
class QWidget;

namespace grid {
class DataGrid;
}

namespace ordermgr {

// The export of a result grid to a file (the piece-rate and the finished-goods tab): the save
// dialog with the filters Excel (.xlsx), text, CSV, HTML and RTF, then the grid's selected rows,
// or all rows when none are selected, as the grid shows them, in the chosen filter's format; a name
// typed without extension gets the chosen filter's. False when the grid's dataset is closed or the
// dialog was cancelled. A file that cannot be written is reported here (and gives true: the grid
// had data). written, when given, gets the path of the file written.
bool ExportGridToFile(const grid::DataGrid& grid, QWidget* parent = nullptr, QString* written = nullptr);

} // namespace ordermgr
