// The record forms of 客户管理 and 订单录入: their cells and their edit, save and walk cycle.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class BusSender;
class UserRights;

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

// A value cell of a record form that is a text field of the record as it stands.
template <class Record> struct RecordTextCell {
    int column;
    int row;
    QString Record::*field;
};

// What every record form of the program keeps beside its own commands: the form grid's cells
// (column, row) as the window shows them, whether "保存" is on (from the first edit until the
// record is saved or shown again), whether the cells hold a record begun by 新建, the window told
// after each change, and the sender of the bus texts that tell the other copies. The cycle of
// the forms lives here too: the rights of typing, 新建 and 保存 in the form's rights module, and
// 刷新, 上 and 下 over the form's list.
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

    // 刷新: the list read again and its current record shown; "保存" goes off.
    void refresh();
    // 上 and 下: the list's record before or after the current one.
    void previous();
    void next();
    // 打印 and 预览 need the right 打印; without it the refusal is shown.
    bool mayPrint(const QString& refusal) const;

protected:
    // rights: the logged-in user's, read at each command (a re-login changes them); prompts: where
    // the refusals and questions go.
    RecordSheet(int columns, int rows, const UserRights& rights, QString rightsModule,
                userprompts::UserPrompts& prompts);
    virtual ~RecordSheet();

    // The list of the form's records, read again.
    virtual void loadList() = 0;
    // The list's current record into the value cells; "保存" goes off.
    virtual void showCurrent() = 0;
    // Makes the record step places on (-1: the one before) the current one; false when the
    // current record stays and is not shown again.
    virtual bool moveCurrent(int step) = 0;

    bool hasRight(const QString& right) const;
    // A key typed into a value cell needs 录入 or 修改 and turns "保存" on; false swallows it.
    bool mayType();
    // 新建 needs 录入 (else the refusal is shown): the value cells emptied for a record of its own.
    bool beginNewRecord(const QString& refusal);
    // A new record is written with 录入, a stored one with 修改; the missing right's refusal is shown.
    bool maySave(bool isNew, const QString& newRefusal, const QString& changeRefusal) const;

    void changed();
    void writeLabelTexts(std::span<const RecordLabel> labels);
    // Empties the value cells: the forms show a label column, then its values, side by side.
    void clearValues();
    // A key the user may type turns "保存" on.
    void enableSaveOnEdit();
    // The text fields of the record from their value cells.
    template <class Record>
    void readTexts(Record& record, std::span<const RecordTextCell<Record>> texts) const {
        for (const RecordTextCell<Record>& text : texts)
            record.*(text.field) = cells_.at(text.column).at(text.row);
    }
    // The bus text to every copy; a text that could not be sent is logged.
    void broadcast(int code, const QString& payload);

    // A value cell the user may type that the save writes, with its column and the label it goes by.
    struct TypedCell {
        QString column;
        QString caption;
        int cellColumn;
        int row;
    };
    // The cells editable() lets the user type, but those of the kinds the save does not write.
    template <class Kind>
    static std::vector<TypedCell> typedCells(std::span<const RecordValueCell<Kind>> cells,
                                             std::span<const RecordLabel> labels, bool (*editable)(int, int),
                                             std::initializer_list<Kind> unwritten = {}) {
        std::vector<TypedCell> typed;
        for (const RecordValueCell<Kind>& cell : cells)
            if (editable(cell.column, cell.row) &&
                std::find(unwritten.begin(), unwritten.end(), cell.kind) == unwritten.end())
                typed.push_back({QString::fromLatin1(cell.field), labelOf(labels, cell.column - 1, cell.row),
                                 cell.column, cell.row});
        return typed;
    }
    // The census of the field rules learns the columns of table the form's typed cells write.
    static void noteTypedCells(const QString& form, const QString& table,
                               const std::vector<TypedCell>& cells);
    // Before a save: each typed cell held to the rule of its column of table (fieldrules::check).
    // The first refusal is shown, naming the cell by its label; false then and nothing is written.
    bool checkTypedCells(const QString& table, const std::vector<TypedCell>& cells) const;

    QList<QStringList> cells_;
    bool saveEnabled_ = false;
    // The cells hold a record begun by 新建, not the list's current one.
    bool creating_ = false;
    userprompts::UserPrompts& prompts_;

private:
    // The text of the label at (column, row) without its colon.
    static QString labelOf(std::span<const RecordLabel> labels, int column, int row);

    const UserRights& rights_;
    QString rightsModule_;
    BusSender* sender_ = nullptr;
    std::function<void()> changed_;
};

} // namespace ordermgr
