/*
 * Drives the customer form: a grid of label and value cells over the customertable list that a
 * CustomerStore keeps on the data module's IBTransaction3. showCurrent fills the value cells from
 * the list's current row and keeps that row's version in loaded_, which updates and deletes hand
 * to the store as the version the user saw. newCustomer fills the cells for a record not yet
 * stored and sets creating_. save, deleteCustomer and changedElsewhere choose between adding,
 * writing, relisting and reporting a conflict from saveEnabled_, creating_ and loaded_. A
 * successful save or delete broadcasts a bus code with the current user.
 */
#include "ordermgr/customers/CustomerSheet.h"

#include <QDate>
#include <optional>

#include "Dataset.h"
#include "DisplayFormat.h"
#include "RecordConflictPrompt.h"
#include "UserPrompts.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

const QString RightsModule = QStringLiteral("客户管理");
const QString CustomerTable = QStringLiteral("customertable");
const QString Hint =
    QStringLiteral("可以输入多个电话、电子邮件地址，之间请用逗号或分号隔开。注意：需用英文标点。");

// Each label as column, row and text: labels sit in columns 0, 2 and 4, their values in the column
// to the right, rows 1 .. 6.
const RecordLabel Labels[] = {
    {0, 1, u"客户编号："}, {2, 1, u"公司名："},   {4, 1, u"电话/传真："},  {0, 2, u"客户名："},
    {2, 2, u"资信等级："}, {4, 2, u"电子邮件："}, {0, 3, u"移动电话："},   {2, 3, u"转记应收款："},
    {4, 3, u"网址："},     {0, 4, u"建档日期："}, {2, 4, u"累计交易额："}, {4, 4, u"公司地址："},
    {0, 5, u"更新日期："}, {2, 5, u"默认货币："}, {4, 5, u"银行帐号："},   {0, 6, u"业务员："},
    {2, 6, u"备忘录："},   {4, 6, u"其他说明："},
};

// The value cells and the columns they show.
enum class Kind { Text, Date, Money };
using ValueCell = RecordValueCell<Kind>;
// Cell 3,6 has no value cell: it holds the memo link text that showCurrent and newCustomer write.
const ValueCell ValueCells[] = {
    {1, 1, "cstid", Kind::Text},     {3, 1, "cstcom", Kind::Text},   {5, 1, "csttel", Kind::Text},
    {1, 2, "cstnane", Kind::Text},   {3, 2, "cstzxdj", Kind::Text},  {5, 2, "cstmail", Kind::Text},
    {1, 3, "cstcellp", Kind::Text},  {3, 3, "cstwfk", Kind::Money},  {5, 3, "cstweb", Kind::Text},
    {1, 4, "cstdate", Kind::Date},   {3, 4, "cstljjy", Kind::Money}, {5, 4, "cstaddr", Kind::Text},
    {1, 5, "cstupdate", Kind::Date}, {3, 5, "csthblx", Kind::Text},  {5, 5, "cstact", Kind::Text},
    {1, 6, "cstywy", Kind::Text},    {5, 6, "cstsm", Kind::Text},
};

// The text fields a save reads from their cells.
const RecordTextCell<CustomerRecord> CustomerTextCells[] = {
    {1, 2, &CustomerRecord::cstnane}, {3, 1, &CustomerRecord::cstcom},  {1, 3, &CustomerRecord::cstcellp},
    {1, 6, &CustomerRecord::cstywy},  {3, 2, &CustomerRecord::cstzxdj}, {3, 5, &CustomerRecord::csthblx},
    {5, 3, &CustomerRecord::cstweb},  {5, 1, &CustomerRecord::csttel},  {5, 2, &CustomerRecord::cstmail},
    {5, 4, &CustomerRecord::cstaddr}, {5, 5, &CustomerRecord::cstact},  {5, 6, &CustomerRecord::cstsm},
};

// A null value of any kind shows as an empty cell; dates go through formatDate, money through the
// "0.00" pattern, and text loses its trailing blanks.
QString shown(const QVariant& value, Kind kind) {
    if (value.isNull())
        return {};
    switch (kind) {
    case Kind::Date:
        return displayformat::formatDate(value.toDate());
    case Kind::Money:
        return displayformat::formatNumber(value.toDouble(), QStringLiteral("0.00"));
    case Kind::Text:
        break;
    }
    return orders::TrimRight(value.toString());
}

} // namespace

const QString CustomerSheet::MemoCellText = QStringLiteral("单击此处读写备忘录");

CustomerSheet::CustomerSheet(OrderDataModule& data, userprompts::UserPrompts& prompts)
    : RecordSheet(Columns, Rows, data.rights(), RightsModule, prompts), data_(data),
      store_(data.IBTransaction3) {
    // save builds the same cell list again, with Money as the typed kind, for checkTypedCells.
    noteTypedCells(RightsModule, CustomerTable,
                   typedCells<Kind>(ValueCells, Labels, &mayEdit, {Kind::Money}));
}

CustomerSheet::~CustomerSheet() = default;

void CustomerSheet::writeLabels() {
    writeLabelTexts(Labels);
    // Column 5, row 0 holds the hint on separating several phone numbers and mail addresses.
    cells_[5][0] = Hint;
    changed();
}

void CustomerSheet::loadList() {
    store_.openList(hasRight(QStringLiteral("管理")), data_.CurrentUserId());
}

void CustomerSheet::showSearch(const SearchCondition& search) {
    store_.openSearch(search);
    showCurrent();
}

void CustomerSheet::showCurrent() {
    // The list read again under unsaved typing: the cells stay with their customer.
    if (keepingCells_)
        return;
    // Showing a stored row ends any editing: save is off and the form no longer counts as
    // creating.
    saveEnabled_ = false;
    creating_ = false;
    const db::Dataset& list = store_.list();
    // -1 when the list is closed; every value cell is then emptied and loaded_ becomes
    // loadedAt(-1).
    const int row = list.isOpen() ? list.currentRow() : -1;
    for (const ValueCell& value : ValueCells) {
        const QVariant stored = row >= 0 && row < list.rowCount()
                                    ? list.value(row, QString::fromLatin1(value.field))
                                    : QVariant();
        cells_[value.column][value.row] = shown(stored, value.kind);
    }
    cells_[3][6] = MemoCellText;
    // The version update and delete use to refuse a write when the row changed after it was shown.
    loaded_ = store_.loadedAt(row);
    notice_.clear();
    changed();
}

void CustomerSheet::showAgain(const QString& customerId) {
    loadList();
    // An empty id, as for a customer being created, leaves the list where loadList put it.
    if (!customerId.isEmpty())
        store_.list().locate(QStringLiteral("CSTID"), customerId);
    showCurrent();
}

void CustomerSheet::relistKeepingCells(const QString& customerId) {
    // The flag stops showCurrent from overwriting the cells during the reread; read errors are
    // only logged, and the flag is reset on both paths.
    keepingCells_ = true;
    try {
        loadList();
        if (!customerId.isEmpty())
            store_.list().locate(QStringLiteral("CSTID"), customerId);
    } catch (const std::exception& failure) {
        qWarning("customer list not read again: %s", failure.what());
    }
    keepingCells_ = false;
}

void CustomerSheet::forgetUser() {
    saveEnabled_ = false;
    creating_ = false;
    loaded_ = {};
    notice_.clear();
    // Closing the list makes currentCustomerId return "" until loadList runs again.
    store_.list().close();
    clearValues();
    changed();
}

bool CustomerSheet::changedElsewhere() {
    // With nothing to save, the form follows the change at once: the list is read again and shown,
    // and the call returns true.
    if (!saveEnabled_) {
        showAgain(creating_ ? QString() : currentCustomerId());
        return true;
    }
    const QString customer = currentCustomerId();
    // A new or never-loaded record has no version to compare, so only the list is refreshed under
    // the cells.
    if (creating_ || loaded_.isEmpty()) {
        relistKeepingCells(customer);
        changed();
        return false;
    }
    CustomerStore::Stored stored = CustomerStore::Stored::Unchanged;
    try {
        stored = store_.compare(customer, loaded_);
    } catch (const std::exception& failure) {
        // No box while the user types: the save will meet whatever stands.
        qWarning("customer %s not compared: %s", qUtf8Printable(customer), failure.what());
        return false;
    }
    // The list follows the other copies; a customer deleted elsewhere keeps the old list, so that
    // the typing stays on its row.
    if (stored != CustomerStore::Stored::Deleted)
        relistKeepingCells(customer);
    if (stored == CustomerStore::Stored::Unchanged) {
        changed();
        return false;
    }
    const db::RecordConflict conflict(stored == CustomerStore::Stored::Changed
                                          ? db::RecordConflict::Kind::Changed
                                          : db::RecordConflict::Kind::Deleted,
                                      CustomerStore::recordName(customer));
    // The conflict is only shown as a notice above the kept input, not thrown.
    notice_ = conflict.message() + QStringLiteral("您尚未保存的输入仍保留。");
    changed();
    return false;
}

void CustomerSheet::answerConflict(const db::RecordConflict& conflict, const QString& customerId,
                                   userprompts::ConflictCommand command) {
    // The customer is shown again only when answerRecordConflict returns true.
    if (userprompts::answerRecordConflict(prompts_, conflict, {}, command))
        showAgain(customerId);
}

QString CustomerSheet::currentCustomerId() const {
    const db::Dataset& list = store_.list();
    if (!list.isOpen() || list.currentRow() < 0 || list.currentRow() >= list.rowCount())
        return {};
    return list.value(list.currentRow(), QStringLiteral("cstid")).toString();
}

bool CustomerSheet::mayEdit(int column, int row) {
    // Labels (columns 0, 2, 4) and row 0 are never editable; also locked are both dates (column 1,
    // rows 4 and 5) and cstljjy (column 3, row 4).
    if (column == 0 || column == 2 || column == 4 || row < 1)
        return false;
    return !((column == 1 && (row == 4 || row == 5)) || (column == 3 && row == 4));
}

bool CustomerSheet::keyPress(int column, int row) {
    if (!mayType())
        return false;
    // The dates and the salesman are set by the program.
    return !(column == 1 && row >= 4 && row <= 6);
}

void CustomerSheet::newCustomer() {
    if (!beginNewRecord(QStringLiteral("操作失败，拒绝访问。")))
        return;
    const QString today = displayformat::formatDate(QDate::currentDate());
    cells_[3][6] = MemoCellText;
    // Both dates start as today, but readRecord reads back only cstdate and sets cstupdate to the
    // save day itself.
    cells_[1][4] = today;
    cells_[1][5] = today;
    cells_[1][6] = data_.CurrentUserId();
    cells_[3][5] = QStringLiteral("USD");
    // No loaded version: changedElsewhere only relists, and save inserts.
    loaded_ = {};
    notice_.clear();
    saveEnabled_ = true;
    changed();
}

bool CustomerSheet::readRecord(CustomerRecord& record) const {
    const QString dateText = cells_[1][4].trimmed();
    // Only the creation date is parsed; text that is not a valid date stops the save with an error
    // box before anything is written.
    record.cstdate = displayformat::parseDate(dateText);
    if (!record.cstdate.isValid()) {
        prompts_.error(QStringLiteral("建档日期“%1”不是有效的日期，请按“年-月-日”填写。").arg(dateText),
                       QStringLiteral("错误"));
        return false;
    }
    readTexts<CustomerRecord>(record, CustomerTextCells);
    record.cstid = orders::TrimRight(cells_[1][1]);
    record.cstupdate = QDate::currentDate();
    return true;
}

bool CustomerSheet::save() {
    const QString number = orders::TrimRight(cells_[1][1]);
    if (number.isEmpty()) {
        prompts_.warning(QStringLiteral("客户编号不能为空。"), QStringLiteral("错误"));
        return false;
    }
    const QString current = currentCustomerId();
    // A customer made by 新建 is always added: typing the number of the customer the list still
    // points at meets the refusal of a number that exists, never overwrites that customer.
    const bool isNew = creating_ || current.isEmpty() || number != orders::TrimRight(current);
    if (!maySave(isNew, QStringLiteral("您没有录入此资料的权限。"),
                 QStringLiteral("您没有修改此资料的权限。")))
        return false;
    if (!checkTypedCells(CustomerTable, typedCells<Kind>(ValueCells, Labels, &mayEdit, {Kind::Money})))
        return false;
    CustomerRecord record;
    if (!readRecord(record))
        return false;
    // A refused write (a number that exists, a text too long) is reported by the program's error
    // handler; the form keeps what was typed and "保存" stays on for another try. So it does when
    // the customer was changed or deleted elsewhere since it was shown, unless the user has it
    // read again.
    std::optional<db::RecordConflict> conflict;
    const bool written = prompts_.guard([&] {
        try {
            if (isNew)
                store_.insert(record);
            else
                store_.update(current, record, loaded_);
        } catch (const db::RecordConflict& met) {
            conflict = met;
        }
    });
    if (conflict)
        answerConflict(*conflict, current, userprompts::ConflictCommand::Save);
    // A conflict returns false even though guard succeeded, because the inner catch kept it from
    // propagating.
    if (!written || conflict)
        return false;
    saveEnabled_ = false;
    // The list is read again and placed on the saved number, so showCurrent shows the stored row
    // and takes its new version.
    loadList();
    store_.list().locate(QStringLiteral("CSTID"), record.cstid);
    showCurrent();
    prompts_.information(QStringLiteral("保存成功！"));
    broadcast(BUS_CUSTOMER_SAVED, data_.CurrentUserId());
    return true;
}

bool CustomerSheet::deleteCustomer() {
    if (!hasRight(QStringLiteral("删除"))) {
        prompts_.error(QStringLiteral("删除失败，权限不足。"));
        return false;
    }
    const QString customer = currentCustomerId();
    if (customer.isEmpty())
        return false;
    if (!prompts_.askYesNo(QStringLiteral("真的要删除这个客户资料吗？"), QStringLiteral("确认删除")))
        return false;
    // While 新建 fills the cells the list's current customer is the one deleted, as the list shows it.
    const db::LoadedRecord shown = creating_ ? store_.loadedAt(store_.list().currentRow()) : loaded_;
    std::optional<db::RecordConflict> conflict;
    const bool deleted = prompts_.guard([&] {
        try {
            store_.remove(customer, shown);
        } catch (const db::RecordConflict& met) {
            conflict = met;
        }
    });
    if (conflict)
        answerConflict(*conflict, customer, userprompts::ConflictCommand::Delete);
    if (!deleted || conflict)
        return false;
    prompts_.information(QStringLiteral("删除成功。"));
    refresh();
    broadcast(BUS_CUSTOMER_DELETED, data_.CurrentUserId());
    return true;
}

// Only the sign of step counts: 0 or more moves one row forward, less than 0 one row back.
bool CustomerSheet::moveCurrent(int step) {
    // At either end the customer is shown again, as after a move.
    if (step < 0)
        store_.list().prior();
    else
        store_.list().next();
    return true;
}

} // namespace ordermgr
