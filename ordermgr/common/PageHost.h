// What a page or window of a feature asks of the main window it lives in.
#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace ordermgr {

class ErrorHandler;
class OrderDataModule;
class ProcessStepDialog;
struct OrderLineQuery;
struct SearchCondition;
struct SearchRequest;

// The main window as its features see it: the sheets their pages fill, the session's data
// module, the view settings of the user and the few hand-overs between pages. The main window
// implements it; no feature includes the main window itself.
class PageHost {
public:
    // Page indexes of PageControl1, in tab order.
    enum PageIndex {
        CustomersPage = 0,      // TabSheet1 "客户管理"
        OrderEntryPage,         // TabSheet2 "订单录入"
        TransferPage,           // TabSheet3 "转单"
        ProcessPage,            // TabSheet5 "工序管理"
        OrderStatusPage,        // TabSheet4 "订单状态"
        PurchasedPartsPage,     // TabSheet6 "外购件备料"
        UsersPage,              // TabSheet7 "用户管理"
        SettingsPage,           // TabSheet8 "系统设置"
        ProductionMessagesPage, // TabSheet9 "生产消息"
        PieceRatePage,          // TabSheet10 "计件工资"
        FinishedStorePage,      // TabSheet11 "成品仓"
        PageCount
    };

    virtual OrderDataModule& data() const = 0;
    // The handler of the errors that reach the message loop.
    virtual ErrorHandler& errorHandler() const = 0;
    // The main window itself: the parent and owner of the features' own windows.
    virtual QWidget& hostWindow() const = 0;

    // The sheet of the page control the page's feature fills.
    virtual QWidget* pageSheet(int index) const = 0;
    // Runs when the page becomes the active one (its OnShow).
    virtual void setPageShowHandler(int index, std::function<void()> handler) = 0;
    // Makes the page's content now when it is not made yet.
    virtual void buildPage(int index) = 0;
    // False while a login or a re-login switches pages: the show handlers wait for it.
    virtual bool pageShowEnabled() const = 0;
    // The module number of the page in front, as the bus and the pages' refreshes read it.
    virtual int currentModule() const = 0;
    virtual void SetCurrentModule(int module) = 0;

    // --- The user's view settings (<user>.inf, 重定位.txt) ---

    virtual bool relocateToPartsStore() const = 0;
    // "简化按钮显示": whether the order entry shows its button "简化".
    virtual bool simplifiedButtonVisible() const = 0;
    virtual bool showAmounts() const = 0;
    virtual bool showPictures() const = 0;
    // Keeps what an order editor switched and writes the personal settings.
    virtual void setViewSettings(bool showAmounts, bool showPictures) = 0;

    // --- Hand-overs between the pages ---

    // The process-step window, made on first use and owned by the main window.
    virtual ProcessStepDialog& processWindow() = 0;
    // The order-status page's answer to a workflow step while it is shown (module 4).
    virtual void setStageListRefresher(std::function<void(int step)> refresher) = 0;
    virtual void refreshStageList(int step) = 0;
    // An order moved between the transfer lists: the order-status page (module 4) or the process
    // page (module 5) in front re-runs its own lists. False when neither is in front.
    virtual bool refreshTransferLists() = 0;
    // The caption of the selected order of the order list, sent with the close query.
    virtual void setSelectedOrderCaption(std::function<QString()> caption) = 0;
    // An order editor that close and exit ask before the program ends.
    virtual void addOrderEditor(QObject* editor) = 0;
    // What the search window found: the customers go to the customer page, the orders to the
    // order list, the order lines of a product code to the order tab's docked editor.
    virtual void showFoundCustomers(const SearchCondition& condition) = 0;
    virtual void showFoundOrders(const SearchRequest& request) = 0;
    virtual void showFoundOrderLines(const OrderLineQuery& query, const QString& caption) = 0;

protected:
    ~PageHost() = default;
};

} // namespace ordermgr
