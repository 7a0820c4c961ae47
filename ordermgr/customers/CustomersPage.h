// 客户管理 (the customers tab).
#pragma once

#include <QWidget>
#include <memory>

#include "BoxPrompts.h"
#include "ordermgr/common/PageHost.h"

class QAbstractButton;
class QLabel;

namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
class StringGrid;
} // namespace grid

namespace ordermgr {

class BusDispatcher;
class BusSender;
class CustomerSheet;
class OrderDataModule;
struct SearchCondition;

// The customers tab "客户管理" (TabSheet1): the form grid over one customer, the buttons, and the
// customer list grid over the sheet's list. What the commands do is the CustomerSheet's; this
// window shows its cells and hands it the clicks and keys.
class CustomersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::CustomersPage;

    CustomersPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~CustomersPage() override;

    // The bus, once the messenger exists: the texts after a save and a delete, and the receivers
    // of 2110, 2111 and 2112 that reload the list while this tab shows.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    // The tab shown.
    void pageShown();
    // The list's current row changed.
    void showCurrentCustomer();

    void newCustomer();          // 新建
    void refresh();              // 刷新
    void saveCustomer();         // 保存
    void deleteCustomer();       // 删除
    void previewCustomer();      // 预览
    void printCustomer();        // 打印
    void showPreviousCustomer(); // 上
    void showNextCustomer();     // 下
    void openSearch();           // 查找……
    // The list loaded with a search's customers, the first of them shown.
    void showSearch(const SearchCondition& search);
    // The customer list the tab shows; its current row is the current customer.
    db::Dataset& customerList() const;

    // For a re-login: typing not yet saved, the number the form shows, its save, and the previous
    // user's list and form emptied.
    bool hasUnsavedTyping() const;
    QString shownCustomer() const;
    bool saveForUserChange();
    void forgetUser();

private:
    QAbstractButton* addButton(const char* name, const QString& caption, void (CustomersPage::*handler)());
    void showCells();
    // A bus text of another workstation's change: typing is never replaced.
    void changedElsewhere();
    void printSheet(bool print);
    void formMouseDown(int column, int row);
    void notBuilt();

    OrderDataModule& data_;
    userprompts::BoxPrompts prompts_;
    std::unique_ptr<CustomerSheet> sheet_;
    grid::StringGrid* formGrid_;
    grid::DataGrid* customerGrid_;
    QAbstractButton* saveButton_ = nullptr;
    QLabel* notice_ = nullptr;
    bool showingCells_ = false;
};

} // namespace ordermgr
