#pragma once

#include <QString>

#include "common/RecordSheet.h"
#include "customers/CustomerStore.h"

namespace ordermgr {

class OrderDataModule;

// What the customers tab does, without its widgets: the form's cells (column, row) as the form
// grid StringGrid1 shows them, the customer list in the data module's IBQuery3 whose current row is
// the current customer, the rights of each command, the save and the delete with their messages,
// and the bus texts that tell the other copies. The window shows the cells and calls in here.
class CustomerSheet : public RecordSheet {
public:
    static constexpr int Columns = 6;
    static constexpr int Rows = 7;
    static constexpr int Module = 1;
    static const QString MemoCellText; // "单击此处读写备忘录"

    explicit CustomerSheet(OrderDataModule& data);
    ~CustomerSheet();

    // The labels of rows 1 .. 6 and the hint of (5,0).
    void writeLabels();
    // M_r_cst: the list, every customer with 客户管理/管理, else the user's own.
    void M_r_cst();
    // M_show_cst: the current customer into the value cells; "保存" goes off.
    void M_show_cst();

    // The edit rule of the form grid: the value cells, save the dates and the turnover.
    static bool mayEdit(int column, int row);
    // StringGrid1KeyPress: false swallows the key. A key the user may type enables "保存".
    bool keyPress(int column, int row);

    // The commands; each checks its right first and shows the refusal itself.
    void newCustomer();    // 新建
    void refresh();        // 刷新
    bool save();           // 保存: true once written and committed
    bool deleteCustomer(); // 删除: true once deleted
    void previous();       // 上
    void next();           // 下
    // 打印 (print) and 预览: whether the user may; the refusal has been shown when not.
    bool mayPrint(bool print) const;
    // The customer number of the current row, empty without one.
    QString currentCustomerId() const;

private:
    bool readRecord(CustomerRecord& record) const;

    OrderDataModule& data_;
    CustomerStore store_;
};

} // namespace ordermgr
