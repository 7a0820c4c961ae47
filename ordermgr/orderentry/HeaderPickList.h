// 订单录入 (the order-entry tab): the pick list under the header grid's cells.
#pragma once

#include <QString>
#include <QStringList>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class OrderHeaderSheet;
class OrderDataModule;

// The floating pick list pickListBox_ of the order header, without its widget: which cell it offers
// values for (its kind), its items, and the small list files of the workstation behind the kinds
// 3, 4, 8, 30, 31 and 32, which learn the values typed into their cells. The window shows the
// items under the cell and hands the choices back.
class HeaderPickList {
public:
    static constexpr int CustomerKind = 1;
    static constexpr int TotalKind = 5;
    static constexpr int ConfirmationKind = 37;
    static const QString EditItem; // "编辑……"

    HeaderPickList(OrderHeaderSheet& sheet, OrderDataModule& data, userprompts::UserPrompts& prompts);

    bool visible() const { return visible_; }
    int kind() const { return kind_; }
    QStringList items() const { return items_; }
    // The cell the list lies under, while it is visible.
    int column() const { return column_; }
    int row() const { return row_; }

    // The list file of a kind in the program folder, empty for a kind without one.
    QString fileOf(int kind) const;
    // The header cell of a kind, {-1, -1} when none.
    static std::pair<int, int> cellOf(int kind);

    // ShowHeaderPickList: hides the open list (learning its typed value), then opens the cell's
    // list when the cell has one and is empty (the confirmation list whatever it holds).
    void ShowHeaderPickList(int column, int row);
    void FillCustomerPickList();
    void LoadPickFile(int kind);
    void HidePickList();
    // Emptied and hidden without learning (the tab shown again).
    void reset();
    void RememberTypedValue(int kind);
    void EditPickFile(int kind);
    // ApplyHeaderPick: the item goes into its cell, runs the confirmation command, or opens the
    // list file; -1 is no item.
    void ApplyHeaderPick(int index);

    // "=" typed in the total cell (5,4): one item, the text worked out.
    void offerWorkedOut(const QString& text);
    // A double click on the total cell (5,4): the order's total, with the discount applied.
    void showOrderTotal();

private:
    void place(int column, int row);
    bool mayType() const;

    OrderHeaderSheet& sheet_;
    OrderDataModule& data_;
    userprompts::UserPrompts& prompts_;
    QStringList items_;
    int kind_ = 0;
    bool visible_ = false;
    int column_ = -1;
    int row_ = -1;
};

} // namespace ordermgr
