// 订单编辑器 > 上一步, 历史…… (the editor's undo entries).
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace ordermgr {

class OrderEditorSheet;

// The entries of the order editor's undo stack and the lines of its history list. A cell entry
// "column,row:text" brings one cell back; "$term" brackets a group undone at once.
namespace editorundo {

struct CellEntry {
    int column = 0;
    int row = 0;
    QString text;
};
QString cellEntry(int column, int row, const QString& text);
// A cell entry read back; nothing for "$term" or a line that is no cell entry.
std::optional<CellEntry> readCellEntry(const QString& entry);

// The history line: the date and time, then the text.
void addHistory(OrderEditorSheet& sheet, const QString& text);

// A cell written as undo writes it: it becomes current, the history tells the change
// (" 列" column "行" row ":" present text "恢复为 " new text), then it gets the text.
void writeTold(OrderEditorSheet& sheet, int column, int row, const QString& text,
               const std::function<void(int column, int row)>& makeCurrent);

// 上一步: the top entry, or the whole group it closes, restored; 保存 enabled. Nothing in a
// read-only editor or on an empty stack; false then.
bool UndoLastStep(OrderEditorSheet& sheet, const std::function<void(int column, int row)>& makeCurrent);

} // namespace editorundo
} // namespace ordermgr
