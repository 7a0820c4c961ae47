// 订单录入 (the order-entry tab): what its commands do, without its widgets.
#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ordermgr/common/RecordSheet.h"
#include "ordermgr/orderentry/OrderListFilters.h"
#include "ordermgr/orderentry/OrderStore.h"

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class OrderListModel;
class OrderDataModule;

// What the order-entry tab does, without its widgets: the header grid's cells (column, row) as
// headerGrid_ shows them, the order list and its selected row, the rights of each command, the
// commands with their questions and messages, and the bus texts that tell the other copies. The
// window shows the cells and the list and calls in here.
class OrderHeaderSheet : public RecordSheet {
public:
    static constexpr int Columns = 6;
    static constexpr int Rows = 9;
    static constexpr int Module = 2;
    static const QString RightsModule;     // "订单录入"
    static const QString MessagesCellText; // "点击查看生产消息"
    static const QString MemoCellText;     // "点击查看，撰写备忘录"
    static const QString NotAuditedText;   // "订单未审核"

    OrderHeaderSheet(OrderDataModule& data, userprompts::UserPrompts& prompts);
    ~OrderHeaderSheet() override;

    // The window is told (setChanged) also after the buttons' states or the selection changed.

    // Opens the order editor for an order (openOrderEditor); none says the editor is not there.
    void setOpenEditor(std::function<void(const QString&)> open) { openEditor_ = std::move(open); }

    // The order editors as the list's receivers need them: the receivers' notices shown over the
    // editor in front, and closing the editors that hold an order deleted elsewhere (their unsaved
    // lines kept in files, whose paths come back).
    void setEditorNotice(std::function<void(const QString& text, const QString& caption)> notice) {
        editorNotice_ = std::move(notice);
    }
    void setCloseEditorsOf(std::function<QStringList(const QString&)> close) {
        closeEditorsOf_ = std::move(close);
    }
    // Whether an order editor holds the order (the one that does comes to the front).
    void setEditorHolds(std::function<bool(const QString&)> holds) { editorHolds_ = std::move(holds); }
    // Today's date for the week and month filters (tests fix it).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // A value written by the pick list: the grid shows it.
    void writeCell(int column, int row, const QString& text);
    // The header was edited: "保存" goes on.
    void markEdited();
    bool detailEnabled() const { return detailEnabled_; }
    // auditButton_: its caption ("审核" / "取消审核") and whether it shows.
    QString auditCaption() const { return auditCaption_; }
    bool auditVisible() const { return auditVisible_; }

    OrderListModel& list() const { return *list_; }
    int selectedRow() const { return selected_; }
    // The order of the selected row, empty without one.
    QString selectedOrder() const;
    // The row becomes the selected one and its header shows.
    void select(int row);

    // The tab shown, after the main window set the module.
    void showTab();
    // A re-login: the previous user's unsaved header, list and selection go. The tab reads its
    // list with the new user's rights when it next shows.
    void forgetUser();
    // The ten newest orders (the user's own without 管理); the first row selected.
    void loadList() override;
    // FillOrderList: the header's values and the list emptied, then the list filled with the
    // selection (every salesman's orders with 管理, else the own ones); the first row selected.
    void FillOrderList(const OrderListQuery& all, const OrderListQuery& own);
    void FillOrderList(const OrderListQueries& queries) { FillOrderList(queries.all, queries.own); }
    // ClearOrderView: the header's values and the list emptied.
    void ClearOrderView();
    // The orders of a selection of the list's menu (N18 .. N33).
    void showOrders(OrderListFilter filter);
    // "显示本客户订单": the orders of the header's customer, for users who may see customers.
    void showCustomerOrders();
    // "查看当前订单数量": which row is selected of how many.
    void showOrderCount();
    // A click on a column title: the same column again turns the order, another sorts by it ascending;
    // more than 500 rows ask first.
    void sortByColumn(int column);
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }

    // The bus receivers of the order codes (the dispatcher has checked the tab and the owner).
    void UpsertOrderListRow(const QString& payload, bool add); // 2120 add, 2121 update
    void RemoveOrderListRow(const QString& payload);           // 2122
    void UpdateOrderListStatus(const QString& payload);        // 2123

    // "生成配件订单": the parts order of the shown order.
    void makePartsOrder();

    // The selected order's header from the database; "保存" goes off.
    void showCurrent() override;

    // The edit rule of the header grid: the value cells but the states, the audit and the memo.
    static bool mayEdit(int column, int row);
    // headerKeyPress: false swallows the key. A key the user may type enables "保存".
    bool keyPress(int column, int row);

    void newOrder();             // 新建
    bool save(bool controlHeld); // 保存: true once written
    bool deleteOrder();          // 删除
    void openEditor();           // 详细…
    void auditCommand();         // auditButton_, auditItem_
    void customerConfirmation(); // N19, N59
    void forcedConfirmation();   // N20
    void cancelConfirmation();   // N21, N58
    void cancelOrder();          // N23
    void changeSalesman();       // N11
    void changeOrderNumber();    // N12

    // AuditOrder and CancelOrderAudit: true when stored.
    bool AuditOrder(const QString& order);
    bool CancelOrderAudit(const QString& order);

private:
    bool moveCurrent(int step) override;
    using RecordSheet::hasRight;
    bool hasRight(const char16_t* right) const;
    // The commands that change an order's states need 录入 or 修改 and a selected order.
    bool mayChangeOrder();
    bool inProduction() const;
    void confirm(const QString& state);
    // Runs a state command of the store: false when it failed (failure said) or was refused on
    // the stored state or a deleted order (the refusal said, the order shown again as stored).
    bool stateCommand(const std::function<bool()>& command, const QString& failure);
    void writeLabels();
    QString supplementSummary(const QString& numbers);
    bool readRecord(OrderRecord& record, bool isNew) const;
    void broadcastRow(int code);
    // A save found the order gone under its number.
    void lostOrder(const QString& order);
    // A bus payload's fields and the list row of the order its first field names, -1 when the
    // list does not hold it.
    struct ListedOrder {
        QStringList fields;
        int row;
    };
    ListedOrder listedOrder(const QString& payload) const;

    // A notice about the shown order, over the order editor in front when one is.
    void noticeOverEditor(const QString& text, const QString& caption);

    OrderDataModule& data_;
    OrderStore store_;
    std::unique_ptr<OrderListModel> list_;
    std::function<void(const QString&)> openEditor_;
    std::function<void(const QString&, const QString&)> editorNotice_;
    std::function<QStringList(const QString&)> closeEditorsOf_;
    std::function<bool(const QString&)> editorHolds_;
    std::function<QDate()> today_;
    // The selection the list shows, read again when the tab shows again; none before the first.
    std::optional<OrderListQueries> listQueries_;
    int sortColumn_ = 0;
    bool sortAscending_ = false;
    bool sorted_ = false;
    int selected_ = -1;
    // The order the header shows and its change count (ODXGCS) then, handed back at a save.
    QString shownOrder_;
    std::optional<int> shownCount_;
    bool detailEnabled_ = true;
    bool keepingCells_ = false;
    bool auditVisible_ = false;
    QString auditCaption_;
};

} // namespace ordermgr
