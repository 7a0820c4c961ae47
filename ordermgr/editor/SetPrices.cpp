/*
 * Carries out the set-price commands on the order editor's grid. The command table gives each menu
 * item its direction, scope and whether the set prices are cleared, and Run or FillSetPrices walks
 * the given first rows of lines. Each cell change goes through set, which marks the line changed
 * and pushes the old text to the sheet's undo stack before writing. The changes of one call sit
 * between two UndoTerm entries, so one undo takes them back together.
 */
#include "ordermgr/editor/SetPrices.h"

#include "Boxes.h"
#include "DisplayFormat.h"
#include "StringGridModel.h"
#include "ordermgr/editor/BulkChangeText.h"
#include "ordermgr/editor/EditorUndo.h"
#include "ordermgr/editor/OrderEditorSheet.h"

namespace ordermgr::setprices {

const QList<Command>& commands() {
    static const QList<Command> all{
        {"N20", "所有成套价格累加到主价格", false, +1, false,
         "此操作将把成套编号字段内的价格合并到主编号单价内，保留 成套编号内的单价，是否继续？"},
        {"N19", "累加到主价格同时清空成套价", false, +1, true,
         "此操作将把成套编号字段内的价格合并到主编号单价内，并删除成套编号内的单价，是否继续？"},
        {"N24", "选中行累加到主价格", true, +1, false,
         "选中行的成套编号字段内的价格合并到主编号单价内，保留 成套编号内的单价，是否继续？"},
        {"N23", "选中行累加并清空", true, +1, true,
         "选中行的成套编号字段内的价格合并到主编号单价内，并删除成套编号内的单价，是否继续？"},
        {"N26", "所有主价格减去成套单价", false, -1, false,
         "从主编号单价减去成套编号字段内单价，保留原成套单价，是否继续？"},
        {"N34", "减去成套单价并清空", false, -1, true,
         "从主编号单价减去成套编号字段内单价，并删除成套单价，是否继续？"},
        {"N27", "选中行减去成套单价", true, -1, false,
         "选中行从主编号单价减去成套编号字段内单价，保留原成套单价，是否继续？"},
        {"N36", "选中行减去成套单价并清空", true, -1, true,
         "选中行从主编号单价减去成套编号字段内单价，并删除 原成套单价，是否继续？"},
        {"N29", "清空全部成套单价", false, 0, true, "删除全部的成套单价，是否继续？"},
        {"N30", "清空选中行成套单价", true, 0, true, "删除选中部分的成套单价，是否继续？"},
    };
    return all;
}

// Returns a pointer into the static table, valid for the program's lifetime; null when no command
// has that object name.
const Command* command(const QString& name) {
    for (const Command& command : commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QList<int> allLineRows(const OrderEditorSheet& sheet) {
    QList<int> rows;
    // Lines are numbered from 1: with three lines this gives the rows firstRowOfLine(1), (2) and
    // (3).
    for (int line = 1; line <= sheet.lineCount(); ++line)
        rows << OrderEditorSheet::firstRowOfLine(line);
    return rows;
}

namespace {

// Every command skips row 0 and any row at or past the grid's row count.
bool inGrid(const OrderEditorSheet& sheet, int row) {
    return row >= 1 && row < sheet.cells().gridRowCount();
}

void set(OrderEditorSheet& sheet, int column, int row, const QString& text) {
    sheet.MarkLineChanged(row);
    sheet.pushUndo(column, row);
    sheet.cells().setCell(column, row, text);
}

} // namespace

bool FillSetPrices(OrderEditorSheet& sheet, const QList<int>& rows,
                   const std::function<QString(const QString& code)>& price) {
    if (!sheet.editable())
        return false;
    const int column = sheet.columns().setCodes();
    QStringList& undo = sheet.undoStack();
    const qsizetype before = undo.size();
    undo << OrderEditorSheet::UndoTerm;
    bool changed = false;
    for (int row : rows) {
        if (!inGrid(sheet, row))
            continue;
        const QString old = sheet.cells().cell(column, row);
        // An empty set-code cell has no codes to price, and a cell that appendSetPrices returns
        // unchanged is neither written nor pushed.
        if (old.isEmpty())
            continue;
        const QString filled = bulkchange::appendSetPrices(old, price);
        if (filled == old)
            continue;
        set(sheet, column, row, filled);
        changed = true;
    }
    if (!changed) {
        // When nothing changed, the stack is cut back to its size before the opening term, so no
        // empty group is left behind.
        undo.resize(before);
        return false;
    }
    undo << OrderEditorSheet::UndoTerm;
    sheet.setSaveEnabled(true);
    return true;
}

bool Run(OrderEditorSheet& sheet, const Command& command, const QList<int>& rows, QWidget* parent) {
    if (!sheet.editable())
        return false;
    if (!ui::askYesNo(QString::fromUtf8(command.question), QStringLiteral("提示"), ui::Icon::Warning, parent))
        return false;
    const EditorColumns& columns = sheet.columns();
    grid::StringGridModel& cells = sheet.cells();
    QStringList& undo = sheet.undoStack();
    // One group, the clearing commands' included, so that one 上一步 takes the whole command back.
    undo << OrderEditorSheet::UndoTerm;
    bool changed = false;
    for (int row : rows) {
        if (!inGrid(sheet, row))
            continue;
        const QString setCodes = cells.cell(columns.setCodes(), row);
        if (command.sign != 0) {
            const auto price = bulkchange::number(cells.cell(columns.price(), row));
            // A price cell that does not read as a number skips the whole line, so even the
            // clearing variants keep its set prices.
            if (!price)
                continue;
            double sum = *price;
            // The price is rewritten after each set price with two decimals: a price of 10 with
            // set prices 2 and 3.5 becomes 12.00 and then 15.50 with sign +1, or 8.00 and then
            // 4.50 with sign -1.
            for (double value : bulkchange::setPrices(setCodes)) {
                sum += command.sign * value;
                set(sheet, columns.price(), row, displayformat::formatNumber(sum, QStringLiteral("0.00")));
                changed = true;
            }
            // Clearing follows only when the command removes and the cell holds set prices, so a
            // cell without them is not pushed.
            if (!command.remove || !bulkchange::hasSetPrices(setCodes))
                continue;
            set(sheet, columns.setCodes(), row, bulkchange::removeSetPrices(setCodes));
            changed = true;
            continue;
        }
        // The clearing commands push every line they visit, changed or not.
        const QString cleared = bulkchange::removeSetPrices(setCodes);
        if (cleared == setCodes) {
            sheet.pushUndo(columns.setCodes(), row);
            continue;
        }
        set(sheet, columns.setCodes(), row, cleared);
        changed = true;
    }
    undo << OrderEditorSheet::UndoTerm;
    if (changed)
        sheet.setSaveEnabled(true);
    // The closing term and the history entry are added even when no line changed; only the return
    // value and 保存 depend on changed.
    editorundo::addHistory(sheet, QStringLiteral(" ") + QString::fromUtf8(command.caption));
    return changed;
}

} // namespace ordermgr::setprices
