// 订单编辑器 (the clipboard of the editor's cells).
#pragma once

#include <QString>
#include <functional>

#include "GridRect.h"

namespace ordermgr {

class OrderEditorSheet;

// The order editor's own clipboard text for blocks of cells: "ADV_copy_$", "$term", one cell
// entry "column,row:text" per copied cell, "$term", one a line. Line breaks and "\" inside a
// cell's text are written "\n", "\r" and "\\", so that a description with line breaks stays one
// entry. Only the data columns of a line's first row travel; the number and the change marker
// stay with their lines.
namespace editorclipboard {

inline const QString Mark = QStringLiteral("ADV_copy_$");

QString escape(const QString& text);
QString unescape(const QString& text);

// copyCells: the text of the selected cells, row by row, column by column.
QString copyText(const OrderEditorSheet& sheet, const grid::GridRect& selection);
// cutCells: the copy text; the cells then emptied as one undo group, their lines marked
// changed and 保存 enabled. Nothing in a read-only editor (the empty text).
QString cut(OrderEditorSheet& sheet, const grid::GridRect& selection);
// pasteCells: the copied cells written from the current line on, each copied line one line
// lower than the one before, lines appended while the target lies beyond the grid; their old
// texts pushed as one undo group, the lines marked changed, 保存 enabled and each write told in
// the history. A text that does not start with the mark is ignored: false.
bool paste(OrderEditorSheet& sheet, const QString& text, int currentRow,
           const std::function<void(int column, int row)>& makeCurrent);

} // namespace editorclipboard
} // namespace ordermgr
