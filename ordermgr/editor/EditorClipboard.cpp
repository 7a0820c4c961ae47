/*
 * Builds and reads the editor's clipboard text for blocks of cells, using the same column,row:text
 * entries as the undo stack. Copy and cut share the cells that copiedCells picks. cut takes the
 * copy text before emptying the cells, so the text holds their old values. paste maps the copied
 * rows onto consecutive lines from the current one and grows the grid as needed. It then pushes
 * all old texts as one undo group before writing any cell through editorundo::writeTold.
 */
#include "ordermgr/editor/EditorClipboard.h"

#include <vector>

#include "StringGridModel.h"
#include "ordermgr/editor/EditorUndo.h"
#include "ordermgr/editor/OrderEditorSheet.h"

namespace ordermgr::editorclipboard {

namespace {

bool isFirstRow(int row) {
    return row >= 1 && row % OrderEditorSheet::RowsPerLine == 1;
}

// The number column, the marker and every column past it stay out.
bool travels(int column) {
    return column > EditorColumns::Number && column < EditorColumns::Marker;
}

// The copied cells of the selection, row by row, column by column.
std::vector<grid::GridRect::Cell> copiedCells(const OrderEditorSheet& sheet,
                                              const grid::GridRect& selection) {
    // Cells outside the grid and rows other than a line's first are dropped, so a selection over
    // several rows of one line copies that line once.
    std::vector<grid::GridRect::Cell> copied;
    const grid::StringGridModel& cells = sheet.cells();
    for (const grid::GridRect::Cell& cell : selection.cells(grid::GridRect::Order::RowByRow))
        if (isFirstRow(cell.row) && cell.row < cells.gridRowCount() && travels(cell.column) &&
            cell.column < cells.gridColumnCount())
            copied.push_back(cell);
    return copied;
}

} // namespace

QString escape(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        // Doubling the backslash keeps a cell holding a backslash followed by n apart from one
        // holding a line break.
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString unescape(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash before any other character yields that character, so "\\" gives one
        // backslash. A trailing lone backslash is kept as is.
        if (c != u'\\' || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text.at(++i);
        plain += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return plain;
}

QString copyText(const OrderEditorSheet& sheet, const grid::GridRect& selection) {
    QStringList lines{Mark, OrderEditorSheet::UndoTerm};
    for (const grid::GridRect::Cell& cell : copiedCells(sheet, selection))
        lines << editorundo::cellEntry(cell.column, cell.row,
                                       escape(sheet.cells().cell(cell.column, cell.row)));
    lines << OrderEditorSheet::UndoTerm;
    return lines.join(u'\n');
}

QString cut(OrderEditorSheet& sheet, const grid::GridRect& selection) {
    if (!sheet.editable())
        return {};
    const QString text = copyText(sheet, selection);
    // The undo terms bracket the emptied cells even when the selection copies none.
    QStringList& undo = sheet.undoStack();
    undo << OrderEditorSheet::UndoTerm;
    for (const grid::GridRect::Cell& cell : copiedCells(sheet, selection)) {
        sheet.MarkLineChanged(cell.row);
        sheet.pushUndo(cell.column, cell.row);
        sheet.cells().setCell(cell.column, cell.row, QString());
    }
    undo << OrderEditorSheet::UndoTerm;
    sheet.setSaveEnabled(true);
    return text;
}

bool paste(OrderEditorSheet& sheet, const QString& text, int currentRow,
           const std::function<void(int column, int row)>& makeCurrent) {
    // Rows below 1 have no line to paste into, and read-only editors refuse.
    if (!sheet.editable() || currentRow < 1)
        return false;
    QStringList lines = text.split(u'\n');
    // A trailing carriage return is dropped from each line, so text that came back with CRLF line
    // ends still matches the mark and the entries.
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (lines.isEmpty() || lines.first() != Mark)
        return false;
    sheet.setSaveEnabled(true);
    struct Target {
        int column;
        int row;
        QString text;
    };
    std::vector<Target> targets;
    int target = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(currentRow));
    int source = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto entry = editorundo::readCellEntry(lines.at(i));
        // The undo-term lines and anything readCellEntry rejects are skipped, along with cells of
        // non-first rows or fixed columns.
        if (!entry || !isFirstRow(entry->row) || !travels(entry->column))
            continue;
        // The target advances one line whenever the source row rises, so gaps close up. Source
        // lines at rows 1 and 1 + 3·RowsPerLine land on the current line and the one after. A
        // lower row than the last keeps the target where it is.
        if (source < 0)
            source = entry->row;
        else if (entry->row > source) {
            source = entry->row;
            target += OrderEditorSheet::RowsPerLine;
        }
        targets.push_back({entry->column, target, unescape(entry->text)});
    }
    if (targets.empty())
        return false;
    grid::StringGridModel& cells = sheet.cells();
    // Targets never move up, so the last one is the lowest, and appending lines until it fits
    // covers every target.
    while (targets.back().row >= cells.gridRowCount())
        sheet.AddEditorLine();
    QStringList& undo = sheet.undoStack();
    // Every old text is pushed before the first write, so the group holds the cells as they were
    // before the paste.
    undo << OrderEditorSheet::UndoTerm;
    for (const Target& cell : targets) {
        sheet.MarkLineChanged(cell.row);
        sheet.pushUndo(cell.column, cell.row);
    }
    undo << OrderEditorSheet::UndoTerm;
    for (const Target& cell : targets)
        editorundo::writeTold(sheet, cell.column, cell.row, cell.text, makeCurrent);
    return true;
}

} // namespace ordermgr::editorclipboard
