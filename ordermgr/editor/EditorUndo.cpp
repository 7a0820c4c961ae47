/*
 * Undo entries are "column,row:text" strings on the sheet's undo stack, written by cellEntry and
 * parsed by readCellEntry. UndoLastStep pops one entry, or a whole group bracketed by UndoTerm,
 * and hands each cell to writeTold, which makes the cell current, logs a timed history line and
 * writes the text.
 */
#include "ordermgr/editor/EditorUndo.h"

#include <QDateTime>

#include "DisplayFormat.h"
#include "StringGridModel.h"
#include "ordermgr/editor/OrderEditorSheet.h"

namespace ordermgr::editorundo {

QString cellEntry(int column, int row, const QString& text) {
    return QStringLiteral("%1,%2:%3").arg(column).arg(row).arg(text);
}

std::optional<CellEntry> readCellEntry(const QString& entry) {
    const qsizetype comma = entry.indexOf(u',');
    const qsizetype colon = entry.indexOf(u':');
    // The first colon ends the row, so "3,7:a:b" gives column 3, row 7 and text "a:b"; "$term" has
    // no comma and gives nothing.
    if (comma <= 0 || colon <= comma + 1)
        return std::nullopt;
    bool columnOk = false;
    bool rowOk = false;
    CellEntry cell;
    cell.column = entry.left(comma).toInt(&columnOk);
    cell.row = entry.mid(comma + 1, colon - comma - 1).toInt(&rowOk);
    if (!columnOk || !rowOk || cell.column < 0 || cell.row < 0)
        return std::nullopt;
    cell.text = entry.mid(colon + 1);
    return cell;
}

void addHistory(OrderEditorSheet& sheet, const QString& text) {
    sheet.history() << displayformat::formatDateTime(QDateTime::currentDateTime()) + text;
}

void writeTold(OrderEditorSheet& sheet, int column, int row, const QString& text,
               const std::function<void(int column, int row)>& makeCurrent) {
    grid::StringGridModel& cells = sheet.cells();
    // Row 0 is never written, and readCellEntry already rejects negative numbers.
    if (column >= cells.gridColumnCount() || row < 1 || row >= cells.gridRowCount())
        return;
    if (makeCurrent)
        makeCurrent(column, row);
    // The history is written before setCell so that it still reads the text being replaced.
    addHistory(
        sheet,
        QStringLiteral(" 列%1行%2:%3恢复为 %4").arg(column).arg(row).arg(cells.cell(column, row), text));
    cells.setCell(column, row, text);
}

bool UndoLastStep(OrderEditorSheet& sheet, const std::function<void(int column, int row)>& makeCurrent) {
    QStringList& stack = sheet.undoStack();
    if (!sheet.editable() || stack.isEmpty())
        return false;
    sheet.setSaveEnabled(true);
    // A code given back to a line brings its picture back, once the whole step is restored.
    QList<int> codeRows;
    const auto restore = [&](const QString& entry) {
        if (const auto cell = readCellEntry(entry)) {
            writeTold(sheet, cell->column, cell->row, cell->text, makeCurrent);
            if (cell->column == sheet.columns().code() &&
                OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(cell->row)) == cell->row)
                codeRows << cell->row;
        }
    };
    const auto picturesBack = [&] {
        if (sheet.loadLinePicture)
            for (int row : std::as_const(codeRows))
                sheet.loadLinePicture(row);
    };
    // An entry that cannot be read is still taken off the stack, and true is returned.
    const QString top = stack.takeLast();
    if (top != OrderEditorSheet::UndoTerm) {
        restore(top);
        picturesBack();
        return true;
    }
    // Entries come off newest first, down to the UndoTerm that opened the group, which is taken
    // off too: from a, UndoTerm, b, c, UndoTerm, c then b are restored and a remains.
    while (!stack.isEmpty()) {
        const QString entry = stack.takeLast();
        if (entry == OrderEditorSheet::UndoTerm)
            break;
        restore(entry);
    }
    picturesBack();
    return true;
}

} // namespace ordermgr::editorundo
