/*
 * Holds the cells of a record form as columns of row texts, together with the state around them.
 * It turns the form's commands into checks of the user's rights in the sheet's rights module. A
 * refused check shows its refusal through prompts_ and returns false, so the caller stops.
 * refresh, previous and next drive the cycle through the hooks a derived form supplies: loadList
 * then showCurrent, or moveCurrent before showCurrent. changed() tells the window through the
 * callback given to setChanged, when one is set.
 */
#include "ordermgr/common/RecordSheet.h"

#include "FieldRules.h"
#include "UserPrompts.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/core/UserRights.h"

namespace ordermgr {

// Each column starts as a list of rows empty texts, so cells_[column][row] is valid for every cell
// inside the grid.
RecordSheet::RecordSheet(int columns, int rows, const UserRights& rights, QString rightsModule,
                         userprompts::UserPrompts& prompts)
    : cells_(columns, QStringList(rows)), prompts_(prompts), rights_(rights),
      rightsModule_(std::move(rightsModule)) {}

RecordSheet::~RecordSheet() = default;

QString RecordSheet::cell(int column, int row) const {
    if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_.at(column).size())
        return {};
    return cells_.at(column).at(row);
}

void RecordSheet::setCell(int column, int row, const QString& text) {
    if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_.at(column).size())
        return;
    cells_[column][row] = text;
}

void RecordSheet::changed() {
    if (changed_)
        changed_();
}

// Indexes cells_ directly, without the range test that cell() makes, so every label must lie
// inside the grid.
void RecordSheet::writeLabelTexts(std::span<const RecordLabel> labels) {
    for (const RecordLabel& label : labels)
        cells_[label.column][label.row] = QString::fromUtf16(label.text);
}

// Value cells sit in the odd columns beside their labels: a four-column grid clears columns 1 and
// 3 and keeps the labels in 0 and 2.
void RecordSheet::clearValues() {
    for (int column = 1; column < cells_.size(); column += 2)
        for (QString& value : cells_[column])
            value.clear();
}

void RecordSheet::enableSaveOnEdit() {
    // Only the first edit after "保存" went off calls changed(), so the window is not told again on
    // every key.
    if (saveEnabled_)
        return;
    saveEnabled_ = true;
    changed();
}

bool RecordSheet::hasRight(const QString& right) const {
    return rights_.has(rightsModule_, right);
}

bool RecordSheet::mayType() {
    if (!hasRight(QStringLiteral("录入")) && !hasRight(QStringLiteral("修改")))
        return false;
    enableSaveOnEdit();
    return true;
}

bool RecordSheet::beginNewRecord(const QString& refusal) {
    if (!hasRight(QStringLiteral("录入"))) {
        prompts_.error(refusal);
        return false;
    }
    clearValues();
    creating_ = true;
    return true;
}

bool RecordSheet::maySave(bool isNew, const QString& newRefusal, const QString& changeRefusal) const {
    if (isNew ? hasRight(QStringLiteral("录入")) : hasRight(QStringLiteral("修改")))
        return true;
    prompts_.error(isNew ? newRefusal : changeRefusal);
    return false;
}

bool RecordSheet::mayPrint(const QString& refusal) const {
    if (hasRight(QStringLiteral("打印")))
        return true;
    prompts_.warning(refusal);
    return false;
}

void RecordSheet::refresh() {
    // "保存" goes off before the list is read again and the hooks run.
    saveEnabled_ = false;
    loadList();
    showCurrent();
}

void RecordSheet::previous() {
    // When moveCurrent returns false the current record is not shown again.
    if (moveCurrent(-1))
        showCurrent();
}

void RecordSheet::next() {
    if (moveCurrent(1))
        showCurrent();
}

void RecordSheet::broadcast(int code, const QString& payload) {
    // Without a sender nothing is sent or logged. A failed send is only logged through qWarning
    // with the sender's last error, and the command goes on.
    if (sender_ && !sender_->broadcast(code, payload))
        qWarning("bus text %d not sent: %s", code, qUtf8Printable(sender_->lastError()));
}

QString RecordSheet::labelOf(std::span<const RecordLabel> labels, int column, int row) {
    for (const RecordLabel& label : labels)
        if (label.column == column && label.row == row) {
            QString text = QString::fromUtf16(label.text);
            // Strips every trailing full-width or ASCII colon, so a label "名称：" gives "名称".
            while (text.endsWith(u'：') || text.endsWith(u':'))
                text.chop(1);
            return text;
        }
    return {};
}

void RecordSheet::noteTypedCells(const QString& form, const QString& table,
                                 const std::vector<TypedCell>& cells) {
    QStringList columns;
    for (const TypedCell& cell : cells)
        columns << cell.column;
    fieldrules::noteForm({form, table, columns});
}

bool RecordSheet::checkTypedCells(const QString& table, const std::vector<TypedCell>& cells) const {
    // fieldrules::check reports a refusal by throwing FieldRefused. The first refusal ends the
    // loop, so later cells are not checked. A cell without a caption is named by its column name.
    try {
        for (const TypedCell& cell : cells)
            fieldrules::check(table, cell.column, cells_.at(cell.cellColumn).at(cell.row),
                              cell.caption.isEmpty() ? cell.column : cell.caption);
    } catch (const fieldrules::FieldRefused& refused) {
        prompts_.warning(refused.message(), QStringLiteral("错误"));
        return false;
    }
    return true;
}

} // namespace ordermgr
