/*
 * Keeps the lines of one order on a string grid model and moves them to and from an
 * OrderLineStore. Row 0 holds the captions, and each line takes RowsPerLine grid rows with its
 * data on the first. The Marker column records what waits to be saved: empty for an unchanged
 * line, NewMarker for a line never stored, or the code its stored row is keyed by. Edits set the
 * marker before writing the cell, validation walks the marked rows, and SaveOrderLines hands every
 * coded row with its stored key and the pending removals to the store, then clears the markers.
 */
#include "ordermgr/editor/OrderEditorSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>

#include "Boxes.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "FieldNumbers.h"
#include "FieldRules.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "StringGridModel.h"
#include "WaitCursor.h"
#include "ordermgr/common/PersonalSettings.h"

namespace ordermgr {

namespace {

// Caption of every box that reports a save that did not happen.
const QString SaveFailedCaption = QStringLiteral("保存失败");

// The columns of orderdtltable a line of the grid writes, the role of the cell that holds each
// and the role's caption; the subtotal is the quantity times the price.
const QString LineTable = QStringLiteral("orderdtltable");
const QString SubtotalColumn = QStringLiteral("cpxj");
// role points at the EditorColumns getter for that role, so one table pairs each grid column with
// the database column that fieldrules checks at save.
struct LineColumn {
    const char* column;
    const char16_t* caption;
    int (EditorColumns::*role)() const;
};
const LineColumn LineColumns[] = {
    {"cpid", u"产品编号", &EditorColumns::code},
    {"cpid2", u"电镀要求", &EditorColumns::code2},
    {"cpmc", u"数量", &EditorColumns::quantity},
    {"cpdw", u"单位", &EditorColumns::unit},
    {"cpdj", u"单价", &EditorColumns::price},
    {"cpms", u"描述", &EditorColumns::description},
    {"cpkhid", u"客户方编号", &EditorColumns::customerCode},
    {"cpfzid", u"成套编号", &EditorColumns::setCodes},
};
// Runs once at static initialisation and registers the editor's form with fieldrules, listing the
// subtotal and every column of LineColumns; the bool itself is not read in this file.
[[maybe_unused]] const bool linesNoted = [] {
    QStringList written{SubtotalColumn};
    for (const LineColumn& line : LineColumns)
        written << QString::fromLatin1(line.column);
    fieldrules::noteForm({QStringLiteral("订单编辑器"), LineTable, written});
    return true;
}();

// The first data column and the marker column that clearing a line empties, whatever cols.ini says.
constexpr int FirstClearedColumn = 2;

} // namespace

// Keeps references to the grid model and the store, which must outlive the sheet, and its own copy
// of the column layout.
OrderEditorSheet::OrderEditorSheet(grid::StringGridModel& cells, OrderLineStore& store,
                                   const EditorColumns& columns)
    : cells_(cells), store_(store), columns_(columns) {}

void OrderEditorSheet::SetOrderId(const QString& orderId) {
    // Only trailing whitespace goes: " 123 " is kept as " 123".
    QString trimmed = orderId;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    orderId_ = trimmed;
}

void OrderEditorSheet::setSaveEnabled(bool enabled) {
    // saveStateChanged is called only on a real change, so enabling twice causes one button
    // update.
    if (saveEnabled_ == enabled)
        return;
    saveEnabled_ = enabled;
    if (saveStateChanged)
        saveStateChanged();
}

QString OrderEditorSheet::cell(int column, int row) const {
    return cells_.cell(column, row);
}

void OrderEditorSheet::setCell(int column, int row, const QString& text) {
    // Writes only a differing text, so an unchanged cell never reaches the model.
    if (cells_.cell(column, row) != text)
        cells_.setCell(column, row, text);
}

grid::CellSheet OrderEditorSheet::emptySheet(int lines) const {
    grid::CellSheet sheet;
    fillEmptySheet(sheet, lines);
    return sheet;
}

void OrderEditorSheet::fillEmptySheet(grid::CellSheet& sheet, int lines) const {
    // Zero lines still give one empty line: with five rows a line, an empty order makes 1 + 5 × 1
    // = 6 rows.
    sheet.columns = EditorColumns::ColumnCount;
    sheet.rows = 1 + RowsPerLine * std::max(lines, 1);
    // Every cell starts empty, the Marker column included, so nothing waits to be saved after a
    // fill.
    sheet.cells.assign(std::size_t(sheet.columns) * std::size_t(sheet.rows), QString());
    sheet.merges.clear();
    // Index 0 is the number column's caption and index r the caption of role r, placed at the
    // column that columns_.column gives that role.
    QString captions[EditorColumns::Roles + 1] = {QStringLiteral("序号"),       QStringLiteral("图片"),
                                                  QStringLiteral("产品编号"),   QStringLiteral("电镀要求"),
                                                  QStringLiteral("数量"),       QStringLiteral("单位"),
                                                  QStringLiteral("单价"),       QStringLiteral("描述"),
                                                  QStringLiteral("客户方编号"), QStringLiteral("成套编号")};
    // Parts mode renames roles 3 and 9; setPartsMode does the same on the header of a grid already
    // shown.
    if (partsMode_) {
        captions[3] = QStringLiteral("颜色要求");
        captions[9] = QStringLiteral("电镀");
    }
    // Header cells lie in row 0 of the row-major vector, so a header cell's index equals its
    // column.
    sheet.cells[EditorColumns::Number] = captions[0];
    for (int role = 1; role <= EditorColumns::Roles; ++role)
        sheet.cells[std::size_t(columns_.column[role])] = captions[role];
    sheet.cells[EditorColumns::Marker] = QStringLiteral("操作");
    sheet.merges.reserve(std::size_t(3 * std::max(lines, 1)));
    // The number, picture and description cells of each line are merged over its rows, three
    // merges a line.
    for (int line = 1; line <= std::max(lines, 1); ++line) {
        const int first = firstRowOfLine(line);
        for (int column : {int(EditorColumns::Number), columns_.picture(), columns_.description()})
            sheet.merges.push_back(grid::GridRect{column, first, column, first + RowsPerLine - 1});
    }
}

// The same three merges as fillEmptySheet, made on the live model for a line added or inserted at
// firstRow.
void OrderEditorSheet::mergeLine(int firstRow) {
    for (int column : {int(EditorColumns::Number), columns_.picture(), columns_.description()})
        cells_.mergeCells(grid::GridRect{column, firstRow, column, firstRow + RowsPerLine - 1});
}

void OrderEditorSheet::setPartsMode(bool on) {
    // Only row 0 changes here; partsMode_ is read again by fillEmptySheet at the next load.
    partsMode_ = on;
    setCell(columns_.code2(), 0, on ? QStringLiteral("颜色要求") : QStringLiteral("电镀要求"));
    setCell(columns_.setCodes(), 0, on ? QStringLiteral("电镀") : QStringLiteral("成套编号"));
}

void OrderEditorSheet::resetGrid() {
    cells_.setFixedRows(1);
    cells_.setFixedColumns(1);
    cells_.setSheet(emptySheet(1));
}

int OrderEditorSheet::lineCount() const {
    // Whole lines below the header: 11 rows at five rows a line give (11 - 1) / 5 = 2.
    return (cells_.gridRowCount() - 1) / RowsPerLine;
}

void OrderEditorSheet::LoadOrderLines() {
    ui::WaitCursor hourglass;
    // The count is read before the lines: a save by another workstation after this point is found
    // at this editor's save.
    shown_ =
        query_ ? std::nullopt : std::optional<ShownOrder>(ShownOrder{orderId_, store_.changeCount(orderId_)});
    // Query mode reads at most QueryLineLimit matching lines across orders; otherwise every line
    // of orderId_.
    const std::vector<OrderLine> lines =
        query_ ? store_.find(*query_, QueryLineLimit) : store_.load(orderId_);
    // The whole grid is made at once: one change for a view to show, however long the order.
    grid::CellSheet sheet = std::move(loadSheet_);
    // The moved-in sheet keeps the storage of the last load; fillEmptySheet resizes and empties
    // it.
    fillEmptySheet(sheet, int(lines.size()));
    // Writes straight into the row-major vector: cell (column, row) sits at row × columns +
    // column.
    const auto put = [&sheet](int column, int row, const QString& text) {
        sheet.cells[std::size_t(row) * std::size_t(sheet.columns) + std::size_t(column)] = text;
    };
    // Line n, counted from 1, is lines[n - 1]; all its values go on its first row.
    for (int line = 1; line <= int(lines.size()); ++line) {
        const OrderLine& stored = lines[std::size_t(line - 1)];
        const int row = firstRowOfLine(line);
        put(EditorColumns::Number, row, QString::number(line));
        put(columns_.code(), row, stored.code);
        put(columns_.code2(), row, stored.code2);
        put(columns_.quantity(), row, displayformat::formatNumber(stored.quantity, QStringLiteral("0.##")));
        put(columns_.unit(), row, stored.unit);
        // Without 录入 the price is not shown at all.
        if (rights_.enter)
            put(columns_.price(), row, displayformat::formatNumber(stored.price, QStringLiteral("0.00")));
        put(columns_.description(), row, stored.description);
        put(columns_.customerCode(), row, stored.customerCode);
        put(columns_.setCodes(), row, stored.setCodes);
        // In query mode each line's second row names the order it comes from, under the set codes.
        if (query_)
            put(columns_.setCodes(), row + 1, QStringLiteral("所在订单：") + stored.orderId);
    }
    cells_.setFixedRows(1);
    cells_.setFixedColumns(1);
    cells_.setSheet(sheet);
    sheet.cells.clear(); // the texts are the grid's now
    sheet.merges.clear();
    loadSheet_ = std::move(sheet);
    // Pictures are asked only after the grid holds every line, one call per line's first row.
    if (loadLinePicture)
        for (int line = 1; line <= int(lines.size()); ++line)
            loadLinePicture(firstRowOfLine(line));
    // A fresh load deletes nothing: removals planned against the previous grid are dropped.
    pendingRemovals_.clear();
}

void OrderEditorSheet::MarkLineChanged(int row) {
    // Header and out-of-range rows are skipped, and a row already marked keeps its marker, so the
    // first mark of a line records its code before any change.
    if (row < 1 || row >= cells_.gridRowCount() || !cell(EditorColumns::Marker, row).isEmpty())
        return;
    // The marker takes the code as it stands before the edit, which is the stored row's key:
    // changing a stored line from A1 to B2 leaves A1 in the marker, and the save updates the A1
    // row.
    const QString code = cell(columns_.code(), row);
    if (!code.isEmpty())
        setCell(EditorColumns::Marker, row, code);
    else if (row % RowsPerLine == 1)
        setCell(EditorColumns::Marker, row, NewMarker);
}

void OrderEditorSheet::editCell(int column, int row, const QString& text) {
    // Read-only editors, the number and marker columns and unchanged texts are ignored, so only a
    // real edit enables 保存.
    if (!editable() || column == EditorColumns::Number || column == EditorColumns::Marker ||
        cell(column, row) == text)
        return;
    // Marking comes before the write, so an edited code still leaves the old code in the marker.
    MarkLineChanged(row);
    setCell(column, row, text);
    setSaveEnabled(true);
}

void OrderEditorSheet::pushUndo(int column, int row) {
    // Column 5, row 6 holding Pcs. gives the entry 5,6:Pcs.
    undoStack_ << QStringLiteral("%1,%2:%3").arg(column).arg(row).arg(cell(column, row));
}

QString OrderEditorSheet::UnitOfPreviousLine(int row) const {
    const int line = CurrentEditorLine(row);
    if (line <= 1)
        return QStringLiteral("Pcs.");
    return cell(columns_.unit(), firstRowOfLine(line - 1));
}

std::vector<std::pair<int, QString>>
OrderEditorSheet::SmartFill(const std::function<FoundPrice(const QString&)>& price) {
    // The rows priced, returned with the code the lookup found so the caller can load their
    // pictures.
    std::vector<std::pair<int, QString>> priced;
    if (!editable())
        return priced;
    const QString tooShort = QStringLiteral("编号过短");
    const QString noSuchCode = QStringLiteral("编号不存在");
    // The undo group is opened on the first real change, so a fill that changes nothing pushes no
    // UndoTerm.
    bool grouped = false;
    // Each change marks the line, records the old text and then writes, so both the marker and the
    // undo entry see the text from before the fill.
    const auto change = [&](int column, int row, const QString& text) {
        if (cell(column, row) == text)
            return;
        if (!grouped) {
            undoStack_ << UndoTerm;
            grouped = true;
        }
        MarkLineChanged(row);
        pushUndo(column, row);
        setCell(column, row, text);
    };
    // Every grid row is visited, but only rows with a non-blank code are filled.
    for (int row = 1; row < cells_.gridRowCount(); ++row) {
        const QString code = cell(columns_.code(), row);
        if (code.trimmed().isEmpty())
            continue;
        if (cell(columns_.quantity(), row).isEmpty())
            change(columns_.quantity(), row, QStringLiteral("1"));
        if (cell(columns_.unit(), row).isEmpty())
            change(columns_.unit(), row, UnitOfPreviousLine(row));
        // Messages left by an earlier fill are cleared so the line is looked up again; any other
        // text in this column stops the lookup for the line.
        const QString third = cell(columns_.code2(), row);
        if (third == tooShort || third == noSuchCode)
            change(columns_.code2(), row, QString());
        if (!cell(columns_.code2(), row).isEmpty())
            continue;
        // A one-character code is not looked up.
        if (code.size() == 1) {
            change(columns_.code2(), row, tooShort);
            continue;
        }
        // The lookup also runs when the price cell is filled; an existing price is kept and the
        // row is still reported.
        const FoundPrice found = price(code);
        if (found.foundCode.isEmpty()) {
            change(columns_.code2(), row, noSuchCode);
            continue;
        }
        priced.emplace_back(row, found.foundCode);
        if (cell(columns_.price(), row).isEmpty())
            change(columns_.price(), row, found.text);
    }
    // The group is closed only if it was opened, and only then is 保存 enabled.
    if (grouped) {
        undoStack_ << UndoTerm;
        setSaveEnabled(true);
    }
    return priced;
}

double OrderEditorSheet::OrderTotal() const {
    // Summing in integer ten-thousandths stops float error from adding up: quantity 3 × price 0.1
    // gives 0.30000000000000004, × 10000 rounds to 3000, and the total is 3000 / 10000 = 0.3.
    qint64 sum = 0;
    for (int row = 1; row < cells_.gridRowCount(); ++row) {
        const auto quantity = fieldnumbers::parseNumber(cell(columns_.quantity(), row));
        const auto price = fieldnumbers::parseNumber(cell(columns_.price(), row));
        // Rows where either cell does not parse add nothing; the empty extra rows of each line are
        // among them.
        if (quantity && price)
            sum += qint64(std::llround(*quantity * *price * 10000));
    }
    return double(sum) / 10000;
}

double OrderEditorSheet::TotalQuantity() const {
    double sum = 0;
    for (int row = 1; row < cells_.gridRowCount(); ++row)
        sum += fieldnumbers::parseNumber(cell(columns_.quantity(), row)).value_or(0);
    return sum;
}

int OrderEditorSheet::validateRow(int row, bool& deleteAll) {
    // Returns the first failure in the order description length, unit, price, quantity; Valid
    // means the row may be saved.
    const QString code = cell(columns_.code(), row);
    if (!code.isEmpty()) {
        // Measured in GBK bytes, where a Chinese character takes two, so 1024 bytes hold 1024
        // ASCII letters or 512 Chinese characters.
        if (gbk::byteLength(cell(columns_.description(), row)) > DescriptionBytes)
            return LongDescription;
        if (cell(columns_.unit(), row).isEmpty())
            return NoUnit;
        // Without 录入 the stored price stays; the empty price cell is not asked.
        if (rights_.enter && !fieldnumbers::parseNumber(cell(columns_.price(), row)))
            return BadPrice;
        if (!fieldnumbers::parseNumber(cell(columns_.quantity(), row)))
            return BadQuantity;
        return Valid;
    }
    // A marked row without a code is offered for deletion; after 全部是, deleteAll skips the question
    // for every later row of the same validation.
    if (!deleteAll) {
        const ui::Button answer =
            ui::question(QStringLiteral("第%1行的产品编号为空，是否删除此行？").arg(row),
                         QStringLiteral("确认"), ui::Buttons::YesNoYesToAll, ui::Icon::Question);
        if (answer == ui::Button::YesToAll)
            deleteAll = true;
        else if (answer != ui::Button::Yes)
            return EmptyCode; // No, and a box closed without an answer
    }
    // Deleted and counted as valid; a stored code it had joins the pending removals.
    DeleteEditorLine(row);
    return Valid;
}

int OrderEditorSheet::ValidateOrderLines() {
    // Stays Unchanged while no row carries a marker.
    int result = Unchanged;
    bool deleteAll = false;
    for (int row = 1; row < cells_.gridRowCount(); ++row) {
        // Only marked rows are checked; unchanged stored lines are taken as they are.
        if (cell(EditorColumns::Marker, row).isEmpty())
            continue;
        result = validateRow(row, deleteAll);
        // The first refused row stops the walk and becomes current, so the caller's message is
        // about that row.
        if (result != Valid) {
            if (makeCurrent)
                makeCurrent(row);
            return result;
        }
    }
    // Deletions alone still make a save: with no marked row but pending removals the result is
    // Valid.
    if (result == Unchanged && !pendingRemovals_.isEmpty())
        result = Valid;
    if (result != Valid)
        return result;
    // One order holds a product once: its lines are keyed by the code.
    QHash<QString, int> rowOfCode;
    // The duplicate check covers every coded row, marked or not, such as a new row whose code an
    // unchanged row already holds; the later row becomes current and the message names both.
    for (int row = 1; row < cells_.gridRowCount(); ++row) {
        const QString code = cell(columns_.code(), row);
        if (code.isEmpty())
            continue;
        const auto first = rowOfCode.constFind(code);
        if (first == rowOfCode.cend()) {
            rowOfCode.insert(code, row);
            continue;
        }
        if (makeCurrent)
            makeCurrent(row);
        ui::warning(QStringLiteral("第%1行的产品编号“%2”与第%3行的相同，同一订单中的产品编号不能重复。")
                        .arg(row)
                        .arg(code)
                        .arg(*first),
                    SaveFailedCaption, nullptr);
        return RepeatedCode;
    }
    return Valid;
}

bool OrderEditorSheet::SaveOrder() {
    // Read-only and query editors return false without a message.
    if (!editable())
        return false;
    // Either right allows saving; rights_.enter is passed on to the store with the lines.
    if (!rights_.enter && !rights_.modify) {
        ui::error(QStringLiteral("您没有“保存”权限。“保存”需要“修改”或“录入”的权限。"),
                  QStringLiteral("权限不足"));
        return false;
    }
    const int result = ValidateOrderLines();
    switch (result) {
    case Valid:
        // Any refusal below returns false with the grid, its markers and pending removals as they
        // were, unless the user chooses to reload.
        try {
            SaveOrderLines();
        } catch (const fieldrules::FieldRefused& refused) {
            ui::warning(refused.message(), SaveFailedCaption);
            return false;
        } catch (const OrderRefused& refused) {
            // Reloading discards this editor's edits and leaves 保存 disabled; declining keeps the
            // grid as it is.
            if (refused.reason() == OrderRefused::Reason::Changed) {
                if (ui::question(refused.message() +
                                     QStringLiteral("\n\n是否重新读取该订单？（本工作站未保存的修改将丢失）"),
                                 SaveFailedCaption, ui::Buttons::YesNo,
                                 ui::Icon::Warning) == ui::Button::Yes) {
                    LoadOrderLines();
                    setSaveEnabled(false);
                }
            } else {
                ui::warning(refused.message(), SaveFailedCaption);
            }
            return false;
        } catch (const db::Error& error) {
            // A lost server ends the program through its error handler, which keeps the grid.
            if (error.isConnectionLost())
                throw;
            ui::warning(QStringLiteral("订单没有保存，数据库中的订单行保持原样。原因：") +
                            errortext::databaseFailure(error),
                        SaveFailedCaption);
            return false;
        }
        return true;
    // Counted as success, so the caller disables 保存 after telling the user.
    case Unchanged:
        ui::information(QStringLiteral("数据没有改动！"), QStringLiteral("提示"));
        return true;
    case EmptyCode:
        ui::warning(QStringLiteral("当前的数据行产品名称为空，要继续保存，产品名称不能为空。"),
                    SaveFailedCaption);
        return false;
    case BadQuantity:
        ui::warning(QStringLiteral("当前的数据行的数量不是有效数字。"), SaveFailedCaption);
        return false;
    case NoUnit:
        ui::warning(QStringLiteral("当前的数据行的单位为空，要继续保存，单位不能为空。"), SaveFailedCaption);
        return false;
    case BadPrice:
        ui::warning(QStringLiteral("当前的数据行的单价不是有效数字。"), SaveFailedCaption);
        return false;
    case LongDescription:
        ui::warning(QStringLiteral("当前的数据行的描述内容过多，不能超过1024个英文或512个中文。"),
                    SaveFailedCaption);
        return false;
    default: // RepeatedCode: said by the validation, naming both rows
        return false;
    }
}

void OrderEditorSheet::SaveOrderLines() {
    // rows[i] is the grid row of lines[i]; it is used to clear markers only once the store
    // accepts.
    std::vector<LineToSave> lines;
    std::vector<int> rows;
    // Every coded row is sent, marked or not; changed tells the store which ones carry edits.
    for (int row = 1; row < cells_.gridRowCount(); ++row) {
        const QString code = cell(columns_.code(), row);
        if (code.isEmpty())
            continue;
        const QString marker = cell(EditorColumns::Marker, row);
        LineToSave entry;
        entry.position = row;
        entry.changed = !marker.isEmpty();
        // An unmarked line is stored under its code, a new one under an empty code, a changed one
        // under its marker, e.g. A1 for a line now coded B2.
        entry.storedCode = marker.isEmpty() ? code : marker == NewMarker ? QString() : marker;
        OrderLine& line = entry.line;
        line.orderId = orderId_;
        line.code = code;
        line.code2 = cell(columns_.code2(), row);
        // Cells that do not parse, possible on unmarked rows or on prices without 录入, go as 0.
        line.quantity = fieldnumbers::parseNumber(cell(columns_.quantity(), row)).value_or(0);
        line.unit = cell(columns_.unit(), row);
        line.price = fieldnumbers::parseNumber(cell(columns_.price(), row)).value_or(0);
        line.description = cell(columns_.description(), row);
        line.customerCode = cell(columns_.customerCode(), row);
        line.setCodes = cell(columns_.setCodes(), row);
        // Nothing of the order is written while one cell holds what its column cannot.
        const QString lineName = QStringLiteral("第%1行的").arg(row);
        // Each column is checked with the cell's text and a name such as 第3行的单价, so a refusal
        // names row and field.
        for (const LineColumn& column : LineColumns)
            fieldrules::check(LineTable, QString::fromLatin1(column.column),
                              cell((columns_.*column.role)(), row),
                              lineName + QString::fromUtf16(column.caption));
        fieldrules::check(LineTable, SubtotalColumn, line.quantity * line.price,
                          lineName + QStringLiteral("小计"));
        lines.push_back(std::move(entry));
        rows.push_back(row);
    }
    // The count read at load is handed back only for the same order; after SetOrderId to another
    // order the store gets none.
    const std::optional<int> shown =
        shown_ && shown_->order == orderId_ ? shown_->changeCount : std::optional<int>();
    // All checks come before this call, so a refused cell writes nothing; a throw here leaves
    // markers and removals for the next try.
    const int saved = store_.save(orderId_, lines, pendingRemovals_, rights_.enter, shown);
    // The count the store returns is the reference for the next save from this editor.
    shown_ = ShownOrder{orderId_, saved};
    for (int row : rows)
        setCell(EditorColumns::Marker, row, QString());
    pendingRemovals_.clear();
}

void OrderEditorSheet::DeleteEditorLine(int row) {
    // The stored key is the marker of a changed line, else its code; new lines and empty rows have
    // nothing stored.
    const QString marker = cell(EditorColumns::Marker, row);
    const QString stored = marker.isEmpty() ? cell(columns_.code(), row) : marker;
    // A key already pending is not added twice.
    if (!stored.isEmpty() && stored != NewMarker && !pendingRemovals_.contains(stored)) {
        pendingRemovals_ << stored;
        setSaveEnabled(true);
    }
    ClearEditorLine(row);
}

void OrderEditorSheet::ClearEditorLine(int row) {
    // One undo group: each cleared cell's old text sits between two UndoTerm entries.
    undoStack_ << UndoTerm;
    // Only this grid row is cleared, from column 2 through the marker; columns 0 and 1 keep their
    // text.
    for (int column = FirstClearedColumn; column < EditorColumns::ColumnCount; ++column) {
        undoStack_ << QStringLiteral("%1,%2:%3").arg(column).arg(row).arg(cell(column, row));
        setCell(column, row, QString());
    }
    cells_.removePicture(1, row);
    undoStack_ << UndoTerm;
}

void OrderEditorSheet::AddEditorLine() {
    // The new line starts at the old row count, right after the last line.
    const int first = cells_.gridRowCount();
    cells_.setGridRowCount(first + RowsPerLine);
    mergeLine(first);
    RenumberEditorLines();
}

void OrderEditorSheet::InsertEditorLine(int row) {
    // The new line goes before the whole line of the given row; row 0 counts as row 1.
    const int first = firstRowOfLine(CurrentEditorLine(std::max(row, 1)));
    cells_.insertGridRows(first, RowsPerLine);
    mergeLine(first);
    RenumberEditorLines();
}

void OrderEditorSheet::RenumberEditorLines() {
    // Writes each line's number on its first row, so numbers follow the lines after rows are added
    // or inserted.
    for (int line = 1; line <= lineCount(); ++line)
        setCell(EditorColumns::Number, firstRowOfLine(line), QString::number(line));
}

void OrderEditorSheet::MarkLoadedLines() {
    // A loaded file replaces the grid, so every coded row starts as new until matched against the
    // store's codes.
    setSaveEnabled(true);
    for (int row = 1; row < cells_.gridRowCount(); ++row)
        setCell(EditorColumns::Marker, row, cell(columns_.code(), row).isEmpty() ? QString() : NewMarker);
    pendingRemovals_.clear();
    // Example: the store holds A and B, the file A twice and C. The first A row is marked A, the
    // second A and C stay new, B goes to pending removals, and ValidateOrderLines later refuses
    // the repeated A.
    for (const QString& code : store_.storedCodes(orderId_)) {
        int found = -1;
        // Only the first row with the code takes the stored key.
        for (int row = 1; row < cells_.gridRowCount() && found < 0; ++row)
            if (cell(columns_.code(), row) == code)
                found = row;
        if (found >= 0)
            setCell(EditorColumns::Marker, found, code);
        else
            pendingRemovals_ << code;
    }
}

QString OrderEditorSheet::plainFileName(const QString& orderId) {
    // The same plain-name rule as the personal files.
    QString name = PersonalSettings::fileName(orderId);
    name.chop(4); // ".inf"
    return name;
}

QString OrderEditorSheet::historyFile(const QString& programFolder, const QString& orderId) {
    // E.g. <programFolder>/chat/<plain name>.txt.
    return QDir(programFolder)
        .filePath(QStringLiteral("chat/") + plainFileName(orderId) + QStringLiteral(".txt"));
}

void OrderEditorSheet::loadHistory(const QString& programFolder) {
    history_.clear();
    // When readLines yields nothing, the history stays empty.
    if (const auto lines = gbktextfile::readLines(historyFile(programFolder, orderId_)))
        history_ = *lines;
    // Trailing empty lines are dropped; saveHistory writes one line end after the last entry.
    while (!history_.isEmpty() && history_.last().isEmpty())
        history_.removeLast();
}

bool OrderEditorSheet::saveHistory(const QString& programFolder, QString* error) const {
    // An empty history writes nothing and leaves any existing file as it is.
    if (history_.isEmpty())
        return true;
    const QString path = historyFile(programFolder, orderId_);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Lines joined with CRLF plus one closing CRLF, encoded as GBK and written over the old file
    // by replace.
    return gbktextfile::replace(
        path, gbk::encode(history_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), error);
}

} // namespace ordermgr
