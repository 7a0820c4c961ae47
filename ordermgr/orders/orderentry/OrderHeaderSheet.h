#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "orderentry/OrderStore.h"

namespace ordermgr {

class BusSender;
class OrderListModel;
class TDataModule7;

// What the order-entry tab does, without its widgets: the header grid's cells (column, row) as
// StringGrid2 shows them, the order list and its selected row, the rights of each command, the
// commands with their questions and messages, and the bus texts that tell the other copies. The
// window shows the cells and the list and calls in here.
class OrderHeaderSheet {
public:
    static constexpr int Columns = 6;
    static constexpr int Rows = 9;
    static constexpr int Module = 2;
    static const QString RightsModule;     // "订单录入"
    static const QString MessagesCellText; // "点击查看生产消息"
    static const QString MemoCellText;     // "点击查看，撰写备忘录"
    static const QString NotAuditedText;   // "订单未审核"

    explicit OrderHeaderSheet(TDataModule7& data);
    ~OrderHeaderSheet();

    // The sender of the bus texts, once the messenger exists; none sends nothing.
    void setSender(BusSender* sender) { sender_ = sender; }
    // Runs after the cells, the buttons' states or the selection changed, for the window.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Opens the order editor for an order (SpeedButton21Click); none says the editor is not there.
    void setOpenEditor(std::function<void(const QString&)> open) { openEditor_ = std::move(open); }

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    bool saveEnabled() const { return saveEnabled_; }
    bool detailEnabled() const { return detailEnabled_; }
    // Button27: its caption ("审核" / "取消审核") and whether it shows.
    QString auditCaption() const { return auditCaption_; }
    bool auditVisible() const { return auditVisible_; }

    OrderListModel& list() const { return *list_; }
    int selectedRow() const { return selected_; }
    // The order of the selected row, empty without one.
    QString selectedOrder() const;
    // ListView1SelectItem: the row becomes the selected one and its header shows.
    void select(int row);

    // TabSheet2Show, after the main window set the module.
    void TabSheet2Show();
    // M_R_ord: the ten newest orders (the user's own without 管理); the first row selected.
    void M_R_ord();
    // M_show_ord: the selected order's header from the database; "保存" goes off.
    void M_show_ord();

    // The edit rule of the header grid: the value cells but the states, the audit and the memo.
    static bool mayEdit(int column, int row);
    // StringGrid2KeyPress: false swallows the key. A key the user may type enables "保存".
    bool keyPress(int column, int row);

    void newOrder();             // 新建
    void refresh();              // 刷新
    bool save(bool controlHeld); // 保存: true once written
    bool deleteOrder();          // 删除
    void previous();             // 上
    void next();                 // 下
    void openEditor();           // 详细…
    void auditCommand();         // Button27, N56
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
    bool hasRight(const char16_t* right) const;
    // The commands that change an order's states need 录入 or 修改 and a selected order.
    bool mayChangeOrder();
    bool inProduction() const;
    void confirm(const QString& state);
    void clearValues();
    void writeLabels();
    QString supplementSummary(const QString& numbers);
    bool readRecord(OrderRecord& record, bool isNew) const;
    void broadcast(int code, const QString& payload);
    void broadcastRow(int code);
    void changed();

    TDataModule7& data_;
    OrderStore store_;
    std::unique_ptr<OrderListModel> list_;
    BusSender* sender_ = nullptr;
    std::function<void()> changed_;
    std::function<void(const QString&)> openEditor_;
    std::array<std::array<QString, Rows>, Columns> cells_;
    int selected_ = -1;
    bool saveEnabled_ = false;
    bool detailEnabled_ = true;
    bool auditVisible_ = false;
    QString auditCaption_;
};

} // namespace ordermgr
