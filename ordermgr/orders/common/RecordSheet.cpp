/*
 * Holds a record form's cells as a list of columns, each with one text per row. Reads and edits
 * outside the grid are ignored. The change callback runs when saving is first enabled, and bus
 * texts go out only when a sender is set.
 */
#include "common/RecordSheet.h"

#include "BusSender.h"

namespace ordermgr {

// For example, 6 columns and 7 rows give six lists of seven empty texts, indexed [column][row].
RecordSheet::RecordSheet(int columns, int rows) : cells_(columns, QStringList(rows)) {}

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

void RecordSheet::writeLabelTexts(std::span<const RecordLabel> labels) {
    for (const RecordLabel& label : labels)
        cells_[label.column][label.row] = QString::fromUtf16(label.text);
}

void RecordSheet::clearValues() {
    // Odd columns hold the values beside the labels, so 6 columns clear columns 1, 3 and 5.
    for (int column = 1; column < cells_.size(); column += 2)
        for (QString& value : cells_[column])
            value.clear();
}

void RecordSheet::enableSaveOnEdit() {
    // Only the first edit after saving is turned off notifies the window; later keys change
    // nothing here.
    if (saveEnabled_)
        return;
    saveEnabled_ = true;
    changed();
}

void RecordSheet::broadcast(int code, const QString& payload) {
    // With no sender, nothing is sent and nothing is logged.
    if (sender_ && !sender_->broadcast(code, payload))
        qWarning("bus text %d not sent: %s", code, qUtf8Printable(sender_->lastError()));
}

} // namespace ordermgr
