// 客户管理 (the customers tab): what its commands do, without its widgets.
#pragma once

#include <QString>

#include "ordermgr/common/RecordSheet.h"
#include "ordermgr/customers/CustomerStore.h"

namespace userprompts {
class UserPrompts;
enum class ConflictCommand;
} // namespace userprompts

namespace ordermgr {

class OrderDataModule;
struct SearchCondition;

// What the customers tab does, without its widgets: the form's cells (column, row) as the form
// grid formGrid_ shows them, the customer list of the store whose current row is the current
// customer, the rights of each command, the save and the delete with their messages, and the bus
// texts that tell the other copies. The window shows the cells and calls in here.
class CustomerSheet : public RecordSheet {
public:
    static constexpr int Columns = 6;
    static constexpr int Rows = 7;
    static constexpr int Module = 1;
    static const QString MemoCellText; // "单击此处读写备忘录"

    CustomerSheet(OrderDataModule& data, userprompts::UserPrompts& prompts);
    ~CustomerSheet() override;

    // The labels of rows 1 .. 6 and the hint of (5,0).
    void writeLabels();
    // The list, every customer with 客户管理/管理, else the user's own.
    void loadList() override;
    // The current customer into the value cells; "保存" goes off.
    void showCurrent() override;
    // The list holding the customers a search found, the first of them shown.
    void showSearch(const SearchCondition& search);
    db::Dataset& list() { return store_.list(); }

    // The edit rule of the form grid: the value cells, save the dates and the turnover.
    static bool mayEdit(int column, int row);
    // A key typed into the form grid: false swallows the key. A key the user may type enables "保存".
    bool keyPress(int column, int row);

    // The commands; each checks its right first and shows the refusal itself.
    void newCustomer();    // 新建
    bool save();           // 保存: true once written and committed
    bool deleteCustomer(); // 删除: true once deleted
    // The customer number of the current row, empty without one.
    QString currentCustomerId() const;

    // Another workstation changed customers (a bus text), or the tab shows again. Without unsaved
    // typing the list is read again and the shown customer stays current and shows as stored; with
    // it the list is read again too but the cells keep what was typed, and when the shown customer
    // itself was changed or deleted, notice() says so. True when the cells were read again.
    bool changedElsewhere();
    // A re-login: the previous user's list, customer and typing go.
    void forgetUser();
    // What the form says about its customer beside the cells; empty when nothing.
    const QString& notice() const { return notice_; }

private:
    bool moveCurrent(int step) override;
    bool readRecord(CustomerRecord& record) const;
    // A save or delete met a customer changed or deleted elsewhere: the question, and the
    // customer read again when the user wants it.
    void answerConflict(const db::RecordConflict& conflict, const QString& customerId,
                        userprompts::ConflictCommand command);
    // The list read again with the customer current when it is still listed, and shown.
    void showAgain(const QString& customerId);
    // The list read again with the customer current, the cells left as they are.
    void relistKeepingCells(const QString& customerId);

    OrderDataModule& data_;
    CustomerStore store_;
    // The shown customer as loaded, for the check of its save; empty for a new one.
    db::LoadedRecord loaded_;
    QString notice_;
    bool keepingCells_ = false;
};

} // namespace ordermgr
