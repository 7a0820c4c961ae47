#pragma once

#include <QWidget>
#include <memory>

class QAbstractButton;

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
class PageHost;
struct SearchCondition;

// The customers tab "客户管理" (TabSheet1): the form grid StringGrid1 over one customer, the buttons,
// and the customer list DBGridEh1 over the data module's IBQuery3. What the commands do is the
// CustomerSheet's; this window shows its cells and hands it the clicks and keys.
class CustomersPage : public QWidget {
    Q_OBJECT
public:
    // Builds the page into the main window's TabSheet1 and makes it the sheet's show handler.
    static CustomersPage* install(PageHost& form);
    // The page install() put into the main window, null when none.
    static CustomersPage* of(const PageHost& form);

    CustomersPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~CustomersPage() override;

    // The bus, once the messenger exists: the texts after a save and a delete, and the receivers
    // of 2110, 2111 and 2112 that reload the list while this tab shows.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    // TabSheet1Show.
    void TabSheet1Show();
    // The list's current row changed.
    void DataSource1DataChange();

    void SpeedButton1Click(); // 新建
    void SpeedButton2Click(); // 刷新
    void SpeedButton3Click(); // 保存
    void SpeedButton4Click(); // 删除
    void SpeedButton5Click(); // 预览
    void SpeedButton6Click(); // 打印
    void SpeedButton7Click(); // 上
    void SpeedButton8Click(); // 下
    void BitBtn1Click();      // 查找……
    // The list loaded with a search's customers, the first of them shown.
    void showSearch(const SearchCondition& search);

private:
    QAbstractButton* addButton(const char* name, const QString& caption, void (CustomersPage::*handler)());
    void showCells();
    void reload();
    void printSheet(bool print);
    void StringGrid1MouseDown(int column, int row);
    void notBuilt();

    OrderDataModule& data_;
    std::unique_ptr<CustomerSheet> sheet_;
    grid::StringGrid* StringGrid1;
    grid::DataGrid* DBGridEh1;
    QAbstractButton* SpeedButton3 = nullptr;
    bool showingCells_ = false;
};

} // namespace ordermgr
