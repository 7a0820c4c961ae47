// 订单录入 (the order-entry tab).
#pragma once

#include <QWidget>
#include <memory>

#include "BoxPrompts.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/orderentry/OrderListFilters.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QMenu;
class QSplitter;
class QTreeView;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusDispatcher;
class BusSender;
class HeaderPickList;
class OrderEditors;
class OrderHeaderSheet;
class OrderDataModule;
struct OrderLineQuery;
class OrderViewDialog;

// The order-entry tab "订单录入" (TabSheet2): the header grid headerGrid_ with its context menu
// headerMenu_, the tab's buttons, and the order list ListView1 over the sheet's list model with its
// context menu orderListMenu_. What the commands do is the OrderHeaderSheet's; this window shows its
// cells and list and hands it the clicks, keys and menu entries.
class OrderEntryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::OrderEntryPage;

    // The page works with its host: the order editors, the selected order's caption.
    explicit OrderEntryPage(PageHost& form, QWidget* parent = nullptr);
    ~OrderEntryPage() override;

    // The bus, once the messenger exists: the texts of the order commands.
    void attachBus(BusSender& sender);
    // And the receivers of the order codes that keep the list in step with the other copies.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);
    OrderHeaderSheet& sheet() const { return *sheet_; }
    HeaderPickList& pickList() const { return *pick_; }

    void pageShown();
    void prepareOrderListMenu();

    // "详细…": the order editor of the selected order, in its own window or docked.
    void openOrderEditor();
    // Docked display: with an order number, or "$$" and a query text.
    void ShowOrderEditorDocked(const QString& text);
    // Docked display of the order lines a query selects, read-only under the caption.
    void ShowOrderEditorDocked(const OrderLineQuery& query, const QString& caption);
    void HideDockedOrderEditor();
    bool dockedDisplay() const { return docked_; }
    // The custom-report entries under "自定义报表", from the templates found at start.
    void BuildCustomReportMenu();
    void OpenCustomReport(const QString& caption);
    // "简化": the simplified order view over the header's customer and order.
    void openSimplifiedView();
    // "订单提醒": the order reminder, not modal.
    void openOrderReminder();
    OrderViewDialog* simplifiedView() const { return showOrder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderEntryPage(OrderDataModule& data, QWidget* parent);

    QAbstractButton* addButton(const char* name, const QString& caption, void (OrderEntryPage::*handler)());
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     void (OrderHeaderSheet::*command)());
    void showCells();
    // The header grid's last column fitted to the room beside the docked editor.
    void fitLastColumn();
    void showPickList();
    // Hides the pick list after a command of the header.
    void closePickList();
    void leaveEditor();
    void addFilter(const char* name, const QString& caption, OrderListFilter filter);
    void notBuilt();
    void openSearch();
    void showDockedGroup();
    void fitDockedEditor();
    void headerCellSelected(int column, int row);
    void headerKeyDown(int& key);
    void headerKeyPress(QChar& key);
    void headerDoubleClicked(int column, int row);
    void headerMouseDown(int column, int row);
    void applyPick(int index);
    void openSelectedOrder();
    void setDockedDisplay(bool checked);
    void previewOrder();
    void printOrder();
    void printPictureOrder();
    void browseCustomReports();
    QString customReportFolder() const;
    void newOrder();
    void refresh();
    void saveOrder();
    void deleteOrder();
    void showPreviousOrder();
    void showNextOrder();
    void auditOrder();

    OrderDataModule& data_;
    PageHost* form_ = nullptr;
    OrderEditors* editors_ = nullptr;
    userprompts::BoxPrompts prompts_;
    std::unique_ptr<OrderHeaderSheet> sheet_;
    std::unique_ptr<HeaderPickList> pick_;
    QSplitter* splitter_ = nullptr;
    QGroupBox* headerSide_ = nullptr;
    QGroupBox* dockedEditorGroup_ = nullptr;
    QListWidget* pickListBox_ = nullptr;
    QCheckBox* dockedCheck_ = nullptr;
    QAbstractButton* orderListMenuButton_ = nullptr;
    QMenu* customReportMenu_ = nullptr;
    QPair<int, int> redLabel_{-1, -1};
    bool docked_ = false;
    OrderViewDialog* showOrder_ = nullptr;
    bool removingRows_ = false;
    grid::StringGrid* headerGrid_ = nullptr;
    QTreeView* orderList_ = nullptr;
    QMenu* headerMenu_ = nullptr;
    QMenu* orderListMenu_ = nullptr;
    QAction* auditItem_ = nullptr;
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* detailButton_ = nullptr;
    QAbstractButton* auditButton_ = nullptr;
    Qt::KeyboardModifiers saveModifiers_;
    bool showingCells_ = false;
};

} // namespace ordermgr
