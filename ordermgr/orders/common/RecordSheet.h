#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

namespace ordermgr {

class BusSender;

// A fixed text of a record form: a label beside a value cell, or a hint.
struct RecordLabel {
    int column;
    int row;
    const char16_t* text;
};

// A cell of a record form that shows a column of the record, in the way its kind says (each form
// has kinds of its own).
template <class Kind> struct RecordValueCell {
    int column;
    int row;
    const char* field;
    Kind kind;
};

// What every record form of the program keeps beside its own commands: the form grid's cells
// (column, row) as the window shows them, whether "保存" is on (from the first edit until the
// record is saved or shown again), whether the cells hold a record begun by 新建, the window told
// after each change, and the sender of the bus texts that tell the other copies.
class RecordSheet {
public:
    // The sender of the bus texts, once the messenger exists; none sends nothing.
    void setSender(BusSender* sender) { sender_ = sender; }
    // Runs after the cells or the state of "保存" changed, for the window to show them.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // Outside the grid: empty.
    QString cell(int column, int row) const;
    // A typed cell; the window hands every edit here. Outside the grid: ignored.
    void setCell(int column, int row, const QString& text);
    bool saveEnabled() const { return saveEnabled_; }

protected:
    RecordSheet(int columns, int rows);
    ~RecordSheet();

    void changed();
    void writeLabelTexts(std::span<const RecordLabel> labels);
    // Empties the value cells: the forms show a label column, then its values, side by side.
    void clearValues();
    // A key the user may type turns "保存" on.
    void enableSaveOnEdit();
    // The bus text to every copy; a text that could not be sent is logged.
    void broadcast(int code, const QString& payload);

    QList<QStringList> cells_;
    bool saveEnabled_ = false;
    // The cells hold a record begun by 新建, not the list's current one.
    bool creating_ = false;

private:
    BusSender* sender_ = nullptr;
    std::function<void()> changed_;
};

} // namespace ordermgr
