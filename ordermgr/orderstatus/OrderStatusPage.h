// 订单状态 (the order-status tab).
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "ordermgr/common/PageHost.h"
#include "ordermgr/orderstatus/OrderStatusStore.h"

class QAbstractButton;
class QGroupBox;
class QLabel;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusDispatcher;
class BusSender;
class OrderDataModule;

// The tab "订单状态" (TabSheet4, module 4): the orders by the stage they have reached, one of six
// stage lists at a time in StringGrid4 (Button7 … Button14, the list shown marked by Label12 and
// its tag), the preview of a row's stage report, and the commands on the order of the current
// row: pause or continue it, delete it with everything hanging on it, its production messages and
// the decision reports.
class OrderStatusPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Module = 4;
    static constexpr int StartRows = 7;

    static constexpr PageHost::PageIndex sheetIndex = PageHost::OrderStatusPage;

    OrderStatusPage(PageHost& form, QWidget* parent = nullptr);
    ~OrderStatusPage() override;

    // Receives 2123 while the tab is shown, and tells the others of a pause, a continuation or a
    // delete.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void pageShown();
    // The list 已确认订单 again when it is the one shown (an order's status changed elsewhere).
    void RefreshConfirmedOrdersIfShown();
    // The transfer lists again when one of them is shown (an order was transferred or taken back).
    void RefreshTransferListsIfShown();
    // Re-runs the list shown when the workflow step changes it.
    void RefreshStageListForStep(int step);

    // The six stage lists; Button14 lists every ended order with Ctrl held, else the latest 100.
    void showConfirmedOrders();
    void showTransferredOrders();
    void showOrdersInProduction();
    void showOrdersToShip();
    void showOrdersToSettle();
    void showEndedOrders(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Fills the stage list of the tag (1 .. 6).
    void FillStageList(int tag, bool all = false);
    // The tag of the list shown (Label12's tag), 0 when none is.
    int shownList() const;

    void ClearStatusGrid();
    void openRowReport();
    void ShowStageReport(int kind);

    void pauseOrContinue();     // 暂停 / 继续
    void deleteOrder();         // 删除订单
    void openMessages();        // 消息
    void openDecisionReports(); // 决策报表

private:
    void writeHeaders(const QStringList& headers);
    void placeMarker(int tag);
    void rowSelected(int row);
    QString currentOrder() const;
    bool hasRights(const QStringList& rights) const;

    PageHost& main_;
    OrderDataModule& data_;
    std::unique_ptr<OrderStatusStore> store_;
    BusSender* sender_ = nullptr;
    grid::StringGrid* statusGrid_ = nullptr;
    QGroupBox* stageBox_ = nullptr;
    QWidget* markerRow_ = nullptr;
    QLabel* listMarker_ = nullptr;
    QList<QAbstractButton*> stageButtons_; // by tag - 1
    QAbstractButton* messagesButton_ = nullptr;
    QAbstractButton* deleteButton_ = nullptr;
    QAbstractButton* pauseButton_ = nullptr;
    QAbstractButton* decisionReportButton_ = nullptr;
};

// "订单生产状况" of the order list: the production report (kind 403) of an order in production,
// after the status the list shows for it; otherwise a warning.
void ShowProductionProgress(OrderDataModule& data, const QString& order, const QString& status,
                            QWidget* parent = nullptr);

} // namespace ordermgr
