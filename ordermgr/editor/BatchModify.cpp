/*
 * Applies a typed bulk-change text to the editor's selection. BatchModify reads the text through
 * bulkchange::read and hands the reading to truncate, fill or operate. Truncations and numbered
 * fills write through Change, which opens an undo group only on the first cell that really
 * differs, and only then closes it and enables save. operate always brackets its cells with undo
 * terms and writes a history line, then feeds any remainder back into BatchModify. Only the first
 * row of a line is written, and only in columns strictly between Number and Marker.
 */
#include "ordermgr/editor/BatchModify.h"

#include "Boxes.h"
#include "DisplayFormat.h"
#include "StringGridModel.h"
#include "ordermgr/editor/BulkChangeText.h"
#include "ordermgr/editor/EditorUndo.h"
#include "ordermgr/editor/OrderEditorSheet.h"

namespace ordermgr::bulkchange {

namespace {

const QString BadNumberText = QStringLiteral("数字非法，不能运算。");
const QString TextIntoSetCodesQuestion =
    QStringLiteral("在非空的成套编号字段更改到了一个文本值，这会把全部选中的格设置为此文本，是否修改？");

// Rows 1, 1 + RowsPerLine, 1 + 2·RowsPerLine and so on start a line; row 0 never does.
bool isFirstRow(int row) {
    return row >= 1 && row % OrderEditorSheet::RowsPerLine == 1;
}

// The cells a change writes, its lines marked and their old texts pushed as one undo group.
class Change {
public:
    explicit Change(OrderEditorSheet& sheet) : sheet_(sheet) {}

    // An equal text writes nothing, so a change that alters no cell leaves the undo stack and save
    // state untouched. pushUndo runs before setCell, so it sees the cell as it was before the
    // write.
    void set(int column, int row, const QString& text) {
        grid::StringGridModel& cells = sheet_.cells();
        if (cells.cell(column, row) == text)
            return;
        open();
        sheet_.MarkLineChanged(row);
        sheet_.pushUndo(column, row);
        cells.setCell(column, row, text);
    }
    // Pushes the opening term once, on the first real write; later calls only keep the flag set.
    void open() {
        if (!opened_)
            sheet_.undoStack() << OrderEditorSheet::UndoTerm;
        opened_ = true;
    }
    // Returns whether any cell was written. Only then are the closing term pushed and save
    // enabled, so every opened group is closed and an unopened one leaves no terms.
    bool close() {
        if (!opened_)
            return false;
        sheet_.undoStack() << OrderEditorSheet::UndoTerm;
        sheet_.setSaveEnabled(true);
        return true;
    }

private:
    OrderEditorSheet& sheet_;
    bool opened_ = false;
};

// Each selected line is visited once, at its first row. A negative length counts as 0, which
// empties every code but keeps groups and blanks.
Outcome truncate(OrderEditorSheet& sheet, const grid::GridRect& selection, const Truncate& truncate) {
    Change change(sheet);
    const int column = sheet.columns().setCodes();
    for (int row : selectedLineRows(sheet, selection))
        change.set(column, row,
                   truncateSetCodes(sheet.cells().cell(column, row), std::max(truncate.length, 0)));
    return change.close() ? Outcome::Changed : Outcome::Nothing;
}

// column is the current column; the number column, the marker and anything past it are refused.
// Example "A/1@2:" over several lines gives A001, A003, A005 on successive lines.
Outcome fill(OrderEditorSheet& sheet, const grid::GridRect& selection, int column, const NumberedFill& fill) {
    if (column <= EditorColumns::Number || column >= EditorColumns::Marker)
        return Outcome::Nothing;
    Change change(sheet);
    qint64 counter = fill.start;
    // The last row is clamped into the grid and the first to 1, so a selection reaching past
    // either end fills only existing rows.
    const int bottom = std::min(selection.bottom, sheet.cells().gridRowCount() - 1);
    for (int row = std::max(selection.top, 1); row <= bottom; ++row) {
        if (!isFirstRow(row))
            continue;
        change.set(column, row, fill.text(counter));
        // The counter advances even on lines whose text already matched, so each number stays tied
        // to its line's position.
        counter = qint64(quint64(counter) + quint64(fill.step)); // wraps, never undefined
    }
    return change.close() ? Outcome::Changed : Outcome::Nothing;
}

// Computes each cell's new text for one operate call. The yes-to-all and no-to-all answers live
// here, so they hold for the rest of that call. A remainder runs through a fresh Operating and
// asks again.
class Operating {
public:
    Operating(OrderEditorSheet& sheet, const Operation& operation, QWidget* parent)
        : sheet_(sheet), columns_(sheet.columns()), operation_(operation), parent_(parent) {}

    // The new text of a cell; the old one when the cell stays.
    QString changed(int column, const QString& old) {
        const QString& operand = operation_.operand;
        if (column == columns_.setCodes())
            return setCodes(old);
        // Quantity and price are the only columns that take arithmetic.
        const bool number = column == columns_.quantity() || column == columns_.price();
        // With no operator, a number column takes the operand only when it parsed as a number,
        // text columns take it as is, and every other column keeps its text.
        if (operation_.op.isNull()) {
            if (number)
                return operation_.value ? operand : old;
            const bool text = column == columns_.code() || column == columns_.code2() ||
                              column == columns_.unit() || column == columns_.description() ||
                              column == columns_.customerCode();
            return text ? operand : old;
        }
        if (!number)
            return old;
        // An empty number cell takes the operand digits as written, and a cell holding no number
        // is kept. Example: old "10", op '/', operand "3" gives 3.333…, written "3.33".
        if (old.isEmpty())
            return operand;
        const auto value = bulkchange::number(old);
        if (!value)
            return old;
        return displayformat::formatNumber(apply(operation_.op, *value, *operation_.value),
                                           QStringLiteral("0.##"));
    }

private:
    QString setCodes(const QString& old) {
        const QString& v = operation_.operand;
        // A numeric operand rewrites each numeric price group, and a cell with no closed group
        // gets "(operand)" appended. An empty cell comes back empty and is then given the operand
        // itself.
        if (operation_.value) {
            const QString result = applySetPrice(old, operation_.op, *operation_.value, v);
            return result.isEmpty() ? v : result;
        }
        // A text operand replaces the whole set-code cell. An empty cell is overwritten without
        // asking; otherwise the question comes up per cell until a to-all answer is given. Any
        // other button keeps the old text.
        if (old.isEmpty() || yesToAll_)
            return v;
        if (noToAll_)
            return old;
        switch (ui::question(TextIntoSetCodesQuestion, {}, ui::Buttons::YesNoNoToAllYesToAll,
                             ui::Icon::Question, parent_)) {
        case ui::Button::Yes:
            return v;
        case ui::Button::YesToAll:
            yesToAll_ = true;
            return v;
        case ui::Button::NoToAll:
            noToAll_ = true;
            return old;
        default:
            return old;
        }
    }

    OrderEditorSheet& sheet_;
    const EditorColumns& columns_;
    const Operation& operation_;
    QWidget* parent_;
    bool yesToAll_ = false;
    bool noToAll_ = false;
};

// An operator with no number, or a division by 0, is reported and nothing is written. Every
// qualifying cell is pushed and its line marked even when its text stays. The undo terms and save
// enabling happen even when no cell qualifies.
Outcome operate(OrderEditorSheet& sheet, const grid::GridRect& selection, int currentColumn,
                const Operation& operation, QWidget* parent) {
    if (!operation.valid()) {
        ui::error(BadNumberText, QStringLiteral("错误"), parent);
        return Outcome::Refused;
    }
    grid::StringGridModel& cells = sheet.cells();
    Operating operating(sheet, operation, parent);
    QStringList& undo = sheet.undoStack();
    undo << OrderEditorSheet::UndoTerm;
    for (const grid::GridRect::Cell& cell : selection.cells(grid::GridRect::Order::ColumnByColumn)) {
        if (!isFirstRow(cell.row) || cell.row >= cells.gridRowCount() ||
            cell.column <= EditorColumns::Number || cell.column >= EditorColumns::Marker ||
            cell.column >= cells.gridColumnCount())
            continue;
        sheet.pushUndo(cell.column, cell.row);
        sheet.MarkLineChanged(cell.row);
        const QString old = cells.cell(cell.column, cell.row);
        const QString text = operating.changed(cell.column, old);
        if (text != old)
            cells.setCell(cell.column, cell.row, text);
    }
    undo << OrderEditorSheet::UndoTerm;
    sheet.setSaveEnabled(true);
    editorundo::addHistory(sheet, QStringLiteral(" 选中部分修改：") +
                                      (operation.op.isNull() ? QString() : QString(operation.op)) +
                                      operation.operand);
    // Example "+5*2": this call adds 5, then the remainder "*2" is read and applied to the same
    // selection as a second group. The outcome stays Operated whatever the remainder does.
    if (!operation.remainder.isEmpty())
        BatchModify(sheet, selection, currentColumn, operation.remainder, parent);
    return Outcome::Operated;
}

} // namespace

// Consecutive rows of one line map to the same first row and are kept once. Row 0 and rows past
// the grid are never visited.
QList<int> selectedLineRows(const OrderEditorSheet& sheet, const grid::GridRect& selection) {
    QList<int> rows;
    const int bottom = std::min(selection.bottom, sheet.cells().gridRowCount() - 1);
    for (int row = std::max(selection.top, 1); row <= bottom; ++row) {
        const int first = OrderEditorSheet::firstRowOfLine(OrderEditorSheet::CurrentEditorLine(row));
        if (rows.isEmpty() || rows.last() != first)
            rows << first;
    }
    return rows;
}

Outcome BatchModify(OrderEditorSheet& sheet, const grid::GridRect& selection, int currentColumn,
                    const QString& text, QWidget* parent) {
    // A read-only editor, an empty text or an empty selection does nothing; an Ignored reading
    // also ends as Nothing.
    if (!sheet.editable() || text.isEmpty() || selection.isEmpty())
        return Outcome::Nothing;
    const Reading reading = read(text);
    if (const auto* cut = std::get_if<Truncate>(&reading))
        return truncate(sheet, selection, *cut);
    if (const auto* numbered = std::get_if<NumberedFill>(&reading))
        return fill(sheet, selection, currentColumn, *numbered);
    if (const auto* operation = std::get_if<Operation>(&reading))
        return operate(sheet, selection, currentColumn, *operation, parent);
    return Outcome::Nothing;
}

} // namespace ordermgr::bulkchange
