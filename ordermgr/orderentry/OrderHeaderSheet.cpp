/*
 * Keeps the order header grid of the order-entry tab together with its order list. The value cells
 * are filled from a stored ordertable row through ValueCells and shown(). A save reads them back
 * through HeaderTextCells and readRecord. Commands check rights and ask the store, then patch the
 * cells and the list row and call changed() so the window redraws; those that alter an order also
 * broadcast its list row. Bus payloads from the other copies come in through UpsertOrderListRow,
 * RemoveOrderListRow and UpdateOrderListStatus. selected_, shownOrder_ and shownCount_ are shared
 * by all of these: the change count read when an order was shown goes along with update, delete
 * and salesman changes, so they meet a change made elsewhere meanwhile.
 */
#include "ordermgr/orderentry/OrderHeaderSheet.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "ConversionError.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "UserPrompts.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/common/ErrorTexts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/customers/CustomerStore.h"
#include "ordermgr/orderentry/OrderListModel.h"

namespace ordermgr {

namespace {

// The table name given both to noteTypedCells at construction and to checkTypedCells at save, so
// both work on the same set of columns.
const QString OrderTable = QStringLiteral("ordertable");
// The two states confirm() writes; which one is asked for also decides which question the user
// sees.
const QString CustomerConfirmed = QStringLiteral("客户确认");
const QString ForcedConfirmed = QStringLiteral("强制确认");
// auditCaption_ switches between these two, and auditCommand compares it with AuditCaption to
// choose between auditing and cancelling an audit.
const QString AuditCaption = QStringLiteral("审核");
const QString CancelAuditCaption = QStringLiteral("取消审核");
// Shown in a production-date cell whose value is null or earlier than 1900-04-09.
const QString NotScheduled = QStringLiteral("未安排生产");
// Written into the total cell for users without "录入"; save then keeps the stored total instead of
// reading this text.
const QString HiddenTotal = QStringLiteral("隐藏");

// Each entry is a column, a row and a label text. Labels sit in columns 0, 2 and 4, and the value
// cell is the column to the right: {0, 0} labels the ODID value in {1, 0}.
const RecordLabel Labels[] = {
    {0, 0, u"订单编号："}, {0, 1, u"客户编号："},     {0, 2, u"客户姓名："},     {0, 3, u"货币类型："},
    {0, 4, u"折扣(％)："}, {0, 5, u"定金："},         {0, 6, u"交货日期："},     {0, 7, u"业务员："},
    {0, 8, u"跟单员："},   {2, 0, u"交易条款："},     {2, 1, u"发运方式："},     {2, 2, u"承运人："},
    {2, 3, u"订货日期："}, {2, 4, u"上生产线日期："}, {2, 5, u"预计下线日期："}, {2, 6, u"当前生产状态："},
    {2, 7, u"确认状态："}, {2, 8, u"客户订单号："},   {4, 0, u"订单审核："},     {4, 1, u"补单单号："},
    {4, 2, u"开单给："},   {4, 3, u"客户收货地址："}, {4, 4, u"本单总额："},     {4, 5, u"订单要求："},
    {4, 6, u"生产消息："}, {4, 7, u"备忘录："},       {4, 8, u"辅助订单号："},
};

// The value cells filled from a column of ordertable, and how each shows it.
enum class Kind { Trimmed, Raw, Discount, Money, Date, ProductionDate };
using ValueCell = RecordValueCell<Kind>;
// Cells (5,0), (5,6) and (5,7) have no entry here, because showCurrent writes the audit text, the
// messages text and the memo text into them itself.
const ValueCell ValueCells[] = {
    {1, 0, "ODID", Kind::Raw},
    {1, 1, "CSTID", Kind::Trimmed},
    {1, 2, "CSTNANE", Kind::Trimmed},
    {1, 3, "ODHBLX", Kind::Trimmed},
    {1, 4, "ODZK", Kind::Discount},
    {1, 5, "ODDJ", Kind::Money},
    {1, 6, "ODJHRQ", Kind::Date},
    {1, 7, "ODYWY", Kind::Trimmed},
    {1, 8, "ODGDY", Kind::Raw},
    {3, 0, "ODJYTK", Kind::Trimmed},
    {3, 1, "ODFYFS", Kind::Trimmed},
    {3, 2, "ODCYR", Kind::Trimmed},
    {3, 3, "ODZDRQ", Kind::Date},
    {3, 4, "ODSXRQ", Kind::ProductionDate},
    {3, 5, "ODXXRQ", Kind::ProductionDate},
    {3, 6, "ODDQZT", Kind::Trimmed},
    {3, 7, "ODQR", Kind::Trimmed},
    {3, 8, "ODKHODID", Kind::Raw},
    {5, 1, "BODID", Kind::Raw},
    {5, 2, "ODKDG", Kind::Raw},
    {5, 3, "ODSHDZ", Kind::Raw},
    {5, 4, "ODBDJY", Kind::Raw},
    {5, 5, "ODDDYQ", Kind::Raw},
    {5, 8, "ODFZID", Kind::Raw},
};

// Turns a column value into cell text by Kind. For example, a discount of 95.5 gives "95.5"
// through "0.##", a discount of 100 gives an empty cell, and a null deposit gives 0 formatted as
// "0.00".
QString shown(const QVariant& value, Kind kind) {
    switch (kind) {
    case Kind::Discount:
        // A discount within 0.001 of 100, or a missing one, counts as no discount. readRecord
        // reads an empty discount cell back as 100, so the value comes back unchanged.
        if (value.isNull() || std::abs(value.toDouble() - 100) < 0.001)
            return {};
        return displayformat::formatNumber(value.toDouble(), QStringLiteral("0.##"));
    case Kind::Money:
        return displayformat::formatNumber(value.isNull() ? 0.0 : value.toDouble(), QStringLiteral("0.00"));
    case Kind::Date:
        return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
    case Kind::ProductionDate:
        // readRecord never reads cells (3,4) or (3,5), so this text is never written back to the
        // store.
        if (value.isNull() || value.toDate() < QDate(1900, 4, 9))
            return NotScheduled;
        return displayformat::formatDate(value.toDate());
    case Kind::Trimmed:
        return orders::TrimRight(value.toString());
    case Kind::Raw:
        break;
    }
    // Raw values, and any kind not handled above, show their plain string form.
    return value.toString();
}

// A list of order numbers split at "," and blanks; a double-quoted piece stays whole.
QStringList splitNumbers(const QString& text) {
    // Collects characters into piece until a separator outside quotes. Example: `A1, B2 "C 3"`
    // gives A1, B2 and "C 3". A quote inside a word joins the parts, so `A"B C"` gives "AB C".
    QStringList pieces;
    QString piece;
    bool quoted = false;
    for (const QChar c : text) {
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                piece += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c.isSpace()) {
            // Separators that follow one another, such as ", ", add no empty piece.
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Flushes the last piece. With an unclosed quote, this piece is everything after that quote.
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

// The text fields a save reads from their cells.
const RecordTextCell<OrderRecord> HeaderTextCells[] = {
    {1, 1, &OrderRecord::cstid},  {1, 2, &OrderRecord::cstnane},  {1, 3, &OrderRecord::odhblx},
    {1, 7, &OrderRecord::odywy},  {1, 8, &OrderRecord::odgdy},    {3, 0, &OrderRecord::odjytk},
    {3, 1, &OrderRecord::odfyfs}, {3, 2, &OrderRecord::odcyr},    {5, 2, &OrderRecord::odkdg},
    {5, 3, &OrderRecord::odshdz}, {5, 4, &OrderRecord::odbdjy},   {5, 5, &OrderRecord::odddyq},
    {5, 1, &OrderRecord::BODID},  {3, 8, &OrderRecord::odkhodid}, {5, 8, &OrderRecord::odfzid},
};

// Blank text gives a null QDate. Text that does not parse throws ConversionError naming the
// field's caption and the text, which leaves the guarded lambda in readRecord.
QDate readDate(const QString& text, const QString& caption) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDate date = displayformat::parseDate(trimmed);
    if (!date.isValid())
        throw ConversionError(
            QStringLiteral("%1“%2”不是有效的日期，请按“年-月-日”填写。").arg(caption, trimmed));
    return date;
}

} // namespace

// The module that rights are looked up under; both RecordSheet and noteTypedCells receive it.
const QString OrderHeaderSheet::RightsModule = QStringLiteral("订单录入");
// Placeholder texts for cells (5,6) and (5,7), which hold no stored value; showCurrent may replace
// the messages text with a supplement summary.
const QString OrderHeaderSheet::MessagesCellText = QStringLiteral("点击查看生产消息");
const QString OrderHeaderSheet::MemoCellText = QStringLiteral("点击查看，撰写备忘录");
// cancelConfirmation compares cell (5,0) with this text to tell whether the shown order is
// audited.
const QString OrderHeaderSheet::NotAuditedText = QStringLiteral("订单未审核");

// store_ works over data.IBTransaction3, and the list model is owned here. auditCaption_ starts as
// AuditCaption until an order is shown.
OrderHeaderSheet::OrderHeaderSheet(OrderDataModule& data, userprompts::UserPrompts& prompts)
    : RecordSheet(Columns, Rows, data.rights(), RightsModule, prompts), data_(data),
      store_(data.IBTransaction3), list_(std::make_unique<OrderListModel>()), auditCaption_(AuditCaption) {
    // The same typedCells set is rebuilt and checked at save, so the cells registered here are the
    // ones a save validates.
    noteTypedCells(RightsModule, OrderTable,
                   typedCells<Kind>(ValueCells, Labels, &mayEdit, {Kind::ProductionDate}));
}

OrderHeaderSheet::~OrderHeaderSheet() = default;

// Every cell write goes through setCell and then notifies the window.
void OrderHeaderSheet::writeCell(int column, int row, const QString& text) {
    setCell(column, row, text);
    changed();
}

// saveEnabled_ marks unsaved typing. showTab, UpsertOrderListRow and stateCommand test it to leave
// the typed cells alone.
void OrderHeaderSheet::markEdited() {
    saveEnabled_ = true;
    changed();
}

bool OrderHeaderSheet::hasRight(const char16_t* right) const {
    return RecordSheet::hasRight(QString::fromUtf16(right));
}

// Caption of the selected list row; selected_ is -1 when none is selected.
QString OrderHeaderSheet::selectedOrder() const {
    return list_->caption(selected_);
}

void OrderHeaderSheet::select(int row) {
    // The list moving its selection while a lost order's row goes leaves the typing alone.
    if (keepingCells_)
        return;
    // A row outside the list becomes -1, and showCurrent then does nothing. For example, row 7 in
    // a 5-row list gives -1.
    selected_ = row >= 0 && row < list_->rowCount() ? row : -1;
    showCurrent();
    changed();
}

void OrderHeaderSheet::writeLabels() {
    writeLabelTexts(Labels);
    cells_[5][6] = MessagesCellText;
    cells_[5][7] = MemoCellText;
}

// The first showing (no stored queries yet) writes the labels and loads the newest orders; later
// showings rerun the stored queries.
void OrderHeaderSheet::showTab() {
    // Read again on each showing, so a change of rights shows up when the tab is next opened.
    auditVisible_ = hasRight(u"审核");
    if (!listQueries_) {
        writeLabels();
        loadList();
        changed();
        return;
    }
    // The list catches up with what the other copies did while the tab was hidden: its selection
    // read again, the order shown before selected again. An unsaved header survives a change of
    // tabs: its cells stay as typed, and its save meets what changed meanwhile.
    const QString shown = selectedOrder();
    QList<OrderListEntry> orders;
    // If reading the list fails, the list and the cells stay as they were.
    if (!prompts_.guard(
            [&] { orders = store_.list(hasRight(u"管理") ? listQueries_->all : listQueries_->own); }))
        return;
    // keepingCells_ makes select() return at once while the list is being replaced and sorted.
    keepingCells_ = true;
    list_->setOrders(orders);
    // Puts back the sort the user chose last, if any.
    if (sorted_)
        list_->sortBy(sortColumn_, sortAscending_);
    keepingCells_ = false;
    // With unsaved typing or a new order, only the selection is pointed again; a new order keeps
    // -1 because its number is not in the list yet.
    if (saveEnabled_ || creating_) {
        selected_ = creating_ ? -1 : list_->find(shown);
        changed();
        return;
    }
    writeLabels();
    const int row = list_->find(shown);
    // If the shown order is still listed, it is read again from the store; if the list is empty,
    // the cells are cleared. Otherwise the order has gone, and the first row is shown instead.
    if (row >= 0 || list_->rowCount() == 0) {
        selected_ = row;
        if (row >= 0)
            showCurrent();
        else
            clearValues();
        changed();
        return;
    }
    select(0);
}

// Drops everything that depends on the user: flags, the change count, the list, and the stored
// queries, so the next showTab starts like the first one.
void OrderHeaderSheet::forgetUser() {
    saveEnabled_ = false;
    creating_ = false;
    shownOrder_.clear();
    shownCount_.reset();
    auditVisible_ = false;
    ClearOrderView();
    listQueries_.reset();
    changed();
}

void OrderHeaderSheet::loadList() {
    FillOrderList(newestOrders(data_.CurrentUserId()));
}

// Also resets the memo placeholder and the selection before emptying the list.
void OrderHeaderSheet::ClearOrderView() {
    clearValues();
    cells_[5][7] = MemoCellText;
    selected_ = -1;
    list_->clear();
}

// Both queries are kept so showTab can rerun them. The "管理" right picks the query for all orders
// over the user's own.
void OrderHeaderSheet::FillOrderList(const OrderListQuery& all, const OrderListQuery& own) {
    listQueries_ = OrderListQueries{all, own};
    ClearOrderView();
    {
        userprompts::BusyWhile hourglass(prompts_);
        // The hourglass lasts only for this block; if the store call fails, the list stays empty
        // after ClearOrderView.
        prompts_.guard([&] { list_->setOrders(store_.list(hasRight(u"管理") ? all : own)); });
    }
    // The first row is selected and shown; with no rows, only a redraw is needed.
    if (list_->rowCount() > 0)
        select(0);
    else
        changed();
}

void OrderHeaderSheet::showOrders(OrderListFilter filter) {
    // If a today_ clock is set it supplies the date, else the system date is used.
    const QDate today = today_ ? today_() : QDate::currentDate();
    FillOrderList(orderListFilter(filter, today, data_.CurrentUserId()));
}

void OrderHeaderSheet::showCustomerOrders() {
    const QString customers = QStringLiteral("客户管理");
    // Without the browse or manage right of "客户管理" the command does nothing. The customer is taken
    // from cell (1,1) as typed.
    if (!data_.HasRight(customers, QStringLiteral("浏览")) &&
        !data_.HasRight(customers, QStringLiteral("管理")))
        return;
    FillOrderList(customerOrders(cells_[1][1], data_.CurrentUserId()));
}

void OrderHeaderSheet::showOrderCount() {
    // Counts from one, so with nothing selected it reports 0.
    prompts_.information(QStringLiteral("当前选中了第%1个订单，总共显示了%2个订单。")
                             .arg(selected_ + 1)
                             .arg(list_->rowCount()),
                         QStringLiteral("已加载的订单"));
}

void OrderHeaderSheet::sortByColumn(int column) {
    // With more than 500 rows the user is asked first, and a "no" leaves the order as it is.
    if (list_->rowCount() > 500 &&
        !prompts_.askYesNo(QStringLiteral("数据量比较大，排序会比较慢，是否确定重新排序？")))
        return;
    // Clicking the same column flips the direction; clicking a new column starts ascending. For
    // example, clicking column 2 twice sorts it ascending, then descending.
    if (column == sortColumn_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumn_ = column;
        sortAscending_ = true;
    }
    // The selected order is remembered so that the selection follows it to its new row.
    const QString order = selectedOrder();
    sorted_ = true;
    list_->sortBy(sortColumn_, sortAscending_);
    if (selected_ >= 0)
        selected_ = list_->find(order);
    changed();
}

// Uses the editorNotice_ hook when one is set, otherwise a plain information box.
void OrderHeaderSheet::noticeOverEditor(const QString& text, const QString& caption) {
    if (editorNotice_)
        editorNotice_(text, caption);
    else
        prompts_.information(text, caption);
}

void OrderHeaderSheet::UpsertOrderListRow(const QString& payload, bool add) {
    // Field 0 is the order number and fields 1 to 9 are the nine sub-items; missing fields give
    // empty strings through value().
    const QStringList fields = SplitFields(payload);
    QStringList items;
    for (int field = 1; field <= 9; ++field)
        items << fields.value(field);
    if (add) {
        list_->append(fields.value(0), items, 0);
        changed();
        return;
    }
    // An update for an order that is not in this list is ignored.
    const int row = list_->find(fields.value(0));
    if (row < 0)
        return;
    for (int item = 0; item < items.size(); ++item)
        list_->setSubItem(row, item, items.at(item));
    // Cells filled by 新建 hold another order than the selected one: they stay as typed.
    if (row == selected_ && !creating_) {
        if (saveEnabled_) {
            // The typing stays with its order, and its save meets the change: the change count
            // the header showed is kept, so the save is refused and the user decides.
            noticeOverEditor(QStringLiteral("您当前查看的订单已经被其他工作站更新。您尚未保存的输入仍保留。"),
                             QStringLiteral("订单已更新"));
        } else {
            noticeOverEditor(QStringLiteral("您当前查看的订单已经更新。"), QStringLiteral("订单已更新"));
            showCurrent();
        }
    }
    changed();
}

// Gives back the split fields together with the order's row, or -1 when the order is not listed.
OrderHeaderSheet::ListedOrder OrderHeaderSheet::listedOrder(const QString& payload) const {
    QStringList fields = SplitFields(payload);
    const int row = list_->find(fields.value(0));
    return {std::move(fields), row};
}

void OrderHeaderSheet::RemoveOrderListRow(const QString& payload) {
    const auto [fields, row] = listedOrder(payload);
    if (row < 0)
        return;
    // Removing a row above the selection moves selected_ up by one so it stays on the same order.
    // For example, selected 5 and removed 2 gives 4.
    if (row != selected_) {
        if (selected_ > row)
            --selected_;
        list_->remove(row);
        changed();
        return;
    }
    // The payload ends in "^": the deleting user is the last field that holds something.
    QString user;
    // Walks back from the end past the empty fields. For "…^name^" the last field is empty, so
    // name is taken.
    for (auto field = fields.crbegin(); field != fields.crend() && user.isEmpty(); ++field)
        user = *field;
    const QString order = list_->caption(row);
    // The editors of the order go without asking to save lines no save could write; the one
    // message tells the deletion and where their unsaved lines went.
    const QStringList kept = closeEditorsOf_ ? closeEditorsOf_(order) : QStringList();
    QString text = QStringLiteral("您当前查看的订单已经被") + user + QStringLiteral("删除。");
    if (!kept.isEmpty())
        text += QStringLiteral("\n订单编辑器中未保存的内容已写入以下文件，可用“载入”恢复：\n") +
                kept.join(QLatin1Char('\n'));
    prompts_.information(text, QStringLiteral("订单已删除"));
    // Set to -1 before the removal, so that after it a value of -1 means the list did not select a
    // neighbour.
    selected_ = -1;
    // As after a delete here: the list may move its selection to a neighbour, which then shows.
    list_->remove(row);
    if (selected_ < 0) {
        clearValues();
        cells_[5][7] = MemoCellText;
    }
    changed();
}

// Field 4 is the confirmation state, 5 the status and 9 the salesman. When field 4 is "来自工序", only
// the status changes.
void OrderHeaderSheet::UpdateOrderListStatus(const QString& payload) {
    const auto [fields, row] = listedOrder(payload);
    if (row < 0)
        return;
    if (fields.value(4) != QStringLiteral("来自工序")) {
        list_->setSubItem(row, OrderListModel::ConfirmItem, fields.value(4));
        list_->setSubItem(row, OrderListModel::SalesmanItem, fields.value(9));
    }
    list_->setSubItem(row, OrderListModel::StatusItem, fields.value(5));
    if (row == selected_) {
        // The selected order's cells take the list's values, so the header matches the row.
        cells_[3][7] = list_->subItem(row, OrderListModel::ConfirmItem);
        cells_[3][6] = list_->subItem(row, OrderListModel::StatusItem);
        cells_[1][7] = list_->subItem(row, OrderListModel::SalesmanItem);
    }
    changed();
}

void OrderHeaderSheet::makePartsOrder() {
    // Works on the number typed in cell (1,0), not on the list selection.
    const QString order = orders::TrimRight(cells_[1][0]);
    if (order.isEmpty()) {
        prompts_.warning(QStringLiteral("请选择一个订单。"));
        return;
    }
    QString error;
    PartsOrderResult result;
    {
        // Only the store call runs under the hourglass; the prompts that follow do not.
        userprompts::BusyWhile hourglass(prompts_);
        result = store_.makePartsOrder(order, &error);
    }
    switch (result) {
    case PartsOrderResult::Exists:
        prompts_.warning(QStringLiteral("配件订单") + OrderStore::partsOrderNumber(order) +
                         QStringLiteral("已经存在，不能再次生成。"));
        return;
    case PartsOrderResult::NoOrder:
        prompts_.warning(QStringLiteral("订单") + order + QStringLiteral("不存在，请先保存订单。"));
        return;
    case PartsOrderResult::Failed:
        prompts_.error(QStringLiteral("配件订单生成失败：") + error);
        return;
    case PartsOrderResult::Made:
        break;
    }
    // On success the list is refreshed before the success message.
    refresh();
    prompts_.information(QStringLiteral("配件订单生成成功"));
}

// Does nothing with no selection. Otherwise it drops any unsaved typing, because it clears
// saveEnabled_ and creating_ and overwrites every value cell.
void OrderHeaderSheet::showCurrent() {
    if (selected_ < 0)
        return;
    saveEnabled_ = false;
    creating_ = false;
    userprompts::BusyWhile hourglass(prompts_);
    const std::optional<QVariantMap> stored = store_.read(selectedOrder());
    // A missing stored row fills the cells from an empty map and leaves shownCount_ empty.
    const QVariantMap row = stored.value_or(QVariantMap());
    shownOrder_ = selectedOrder();
    // ODXGCS is kept as the change count that later updates, deletes and salesman changes pass on.
    shownCount_ = stored ? std::optional<int>(row.value("ODXGCS").toInt()) : std::nullopt;
    for (const ValueCell& value : ValueCells)
        cells_[value.column][value.row] = shown(row.value(QString::fromLatin1(value.field)), value.kind);
    if (!hasRight(u"录入"))
        cells_[5][4] = HiddenTotal;
    const QString auditor = row.value("ODSHNAME").toString();
    // An order counts as audited when ODSHNAME contains "ADT"; save uses the same test.
    const bool audited = auditor.contains(QStringLiteral("ADT"));
    cells_[5][0] = audited ? QStringLiteral("订单已审核：") + auditor + ' ' +
                                 displayformat::formatDateTime(row.value("ODSHDATE").toDateTime())
                           : NotAuditedText;
    auditCaption_ = audited ? CancelAuditCaption : AuditCaption;
    cells_[5][6] = MessagesCellText;
    cells_[5][7] = MemoCellText;
    // Numbers in cell (5,1) are looked up one by one, and their statuses replace the messages
    // placeholder.
    const QString summary = supplementSummary(cells_[5][1]);
    if (!summary.isEmpty())
        cells_[5][6] = QStringLiteral("补单信息：") + summary;
    detailEnabled_ = true;
    changed();
}

// Example: "A1, A2" gives "A1:<status>; A2:<status>; " with one store call for each number; a
// blank cell gives an empty string.
QString OrderHeaderSheet::supplementSummary(const QString& numbers) {
    if (numbers.trimmed().isEmpty())
        return {};
    QString summary;
    for (const QString& number : splitNumbers(numbers))
        summary += number + ':' + store_.status(number) + QStringLiteral("; ");
    return summary;
}

// Only columns 1, 3 and 5 are editable, and not (3,6), (3,7), (5,0) or (5,7): the status,
// confirmation, audit and memo cells.
bool OrderHeaderSheet::mayEdit(int column, int row) {
    if (column != 1 && column != 3 && column != 5)
        return false;
    return !((column == 3 && (row == 6 || row == 7)) || (column == 5 && (row == 0 || row == 7)));
}

// The cell position is ignored; typing depends only on mayType().
bool OrderHeaderSheet::keyPress(int, int) {
    return mayType();
}

void OrderHeaderSheet::newOrder() {
    // beginNewRecord shows the given message when it refuses, and the cells are then left as they
    // are.
    if (!beginNewRecord(QStringLiteral("您没有此操作权限！")))
        return;
    const QDate today = QDate::currentDate();
    // Defaults: the current user as salesman, today as the order date, deposit 0, delivery seven
    // days on, and "等待确认" as the confirmation.
    cells_[1][7] = data_.CurrentUserId();
    cells_[3][3] = displayformat::formatDate(today);
    cells_[1][5] = QStringLiteral("0");
    cells_[1][6] = displayformat::formatDate(today.addDays(7));
    cells_[3][7] = QStringLiteral("等待确认");
    cells_[5][7] = MemoCellText;
    // Details stay off until the order has been saved.
    detailEnabled_ = false;
    changed();
}

bool OrderHeaderSheet::readRecord(OrderRecord& record, bool isNew) const {
    return prompts_.guard([&] {
        readTexts<OrderRecord>(record, HeaderTextCells);
        record.odid = orders::TrimRight(cells_[1][0]);
        // An empty discount is stored as 100. readNumber and readDate throw on bad text inside the
        // guard, so readRecord returns the guard's result.
        record.odzk = cells_[1][4].trimmed().isEmpty()
                          ? 100.0
                          : fieldnumbers::readNumber(cells_[1][4].trimmed(), QStringLiteral("折扣(％)"));
        record.oddj = fieldnumbers::readNumber(cells_[1][5].trimmed(), QStringLiteral("定金"));
        record.odjhrq = readDate(cells_[1][6], QStringLiteral("交货日期"));
        // A new order takes today as its order date, whatever cell (3,3) holds.
        record.odzdrq = isNew ? QDate::currentDate() : readDate(cells_[3][3], QStringLiteral("订货日期"));
    });
}

bool OrderHeaderSheet::save(bool controlHeld) {
    // The checks run in order: rights, the number, the stored state, the customer, the typed
    // cells, the record. The first one that fails stops the save.
    const bool mayInsert = hasRight(u"录入");
    const bool mayUpdate = hasRight(u"修改");
    if (!mayInsert && !mayUpdate) {
        prompts_.error(QStringLiteral("权限不够，操作失败。"));
        return false;
    }
    const QString number = orders::TrimRight(cells_[1][0]);
    // An order made by 新建 is always added: typing the number of the order the list still points
    // at meets the refusal of a number that exists, never overwrites that order.
    const bool isUpdate = !creating_ && selected_ >= 0 && list_->caption(selected_) == number;
    // maySave picks the insert or the update message, depending on whether this is an update.
    if (!maySave(!isUpdate, QStringLiteral("您没有录入订单的权限。"),
                 QStringLiteral("您没有修改此订单的权限。")))
        return false;
    if (number.isEmpty()) {
        prompts_.warning(QStringLiteral("订单编号不能为空。"), QStringLiteral("错误"));
        return false;
    }
    if (isUpdate) {
        // The guards ask the stored order, which another copy may have moved on since it showed.
        const QVariantMap stored = store_.read(number).value_or(QVariantMap());
        QString refusal;
        // A refusal re-shows the stored order, which throws away the typing.
        if (orders::TrimRight(stored.value("ODDQZT").toString()) == QStringLiteral("结束"))
            refusal = QStringLiteral("已结束的订单不能修改。");
        else if (stored.value("ODSHNAME").toString().contains(QStringLiteral("ADT")))
            refusal = QStringLiteral("已审核的订单不能修改。");
        else if (OrderStore::isConfirmed(stored.value("ODQR").toString()) && !hasRight(u"管理"))
            refusal = QStringLiteral("修改已确认的订单需要“管理”权限。");
        if (!refusal.isEmpty()) {
            prompts_.error(refusal, QStringLiteral("错误"));
            showCurrent();
            return false;
        }
    }
    // Holding Control skips the customer check and the success message, and opens the editor after
    // the save.
    if (!controlHeld && !CustomerStore::exists(data_.IBTransaction3, cells_[1][1])) {
        prompts_.warning(QStringLiteral("客户资料不存在，请先添加客户资料。"), QStringLiteral("客户不存在"));
        return false;
    }
    if (!checkTypedCells(OrderTable, typedCells<Kind>(ValueCells, Labels, &mayEdit, {Kind::ProductionDate})))
        return false;
    OrderRecord record;
    if (!readRecord(record, !isUpdate))
        return false;
    // A user who sees "隐藏" for the total never writes that text over the stored one.
    const bool keepTotal = !mayInsert;
    // A refused write (a number that exists, a text too long) is reported by the program's error
    // handler; the header keeps what was typed and "保存" stays on.
    bool refused = false;
    const bool written = prompts_.guard([&] {
        try {
            if (isUpdate) {
                // The change count goes along only when this header showed this very number. The
                // count the store returns becomes the new shownCount_.
                shownCount_ = store_.update(number, record, keepTotal,
                                            shownOrder_ == number ? shownCount_ : std::optional<int>());
            } else {
                store_.insert(record);
                // A freshly inserted order starts at a change count of 0.
                shownCount_ = 0;
            }
            shownOrder_ = record.odid;
        } catch (const OrderRefused& refusal) {
            refused = true;
            // Another workstation saved the order since it was shown here: the user decides whether
            // to see theirs (losing what was typed here) or to keep the typing for a later look.
            if (refusal.reason() == OrderRefused::Reason::Changed) {
                if (prompts_.askYesNo(
                        refusal.message() +
                            QStringLiteral("\n\n是否重新读取该订单？（本工作站未保存的修改将丢失）"),
                        QStringLiteral("保存失败"), userprompts::UserPrompts::Tone::Warning))
                    showCurrent();
            } else if (refusal.reason() == OrderRefused::Reason::Deleted) {
                lostOrder(number);
            } else {
                prompts_.warning(refusal.message(), QStringLiteral("保存失败"));
            }
        }
    });
    // Stops both when the guard fails and when the store refused the write.
    if (!written || refused)
        return false;
    saveEnabled_ = false;
    creating_ = false;
    detailEnabled_ = true;
    if (!isUpdate)
        selected_ = list_->append(record.odid, QStringList(OrderListModel::Columns - 2, QString()),
                                  OrderListModel::NoIcon);
    // The header shows what is stored (the defaults the table gave, the formats it reads back),
    // and the list row and the other copies get the same.
    showCurrent();
    // The order follows the sub-item indices: customer, order date, delivery, confirmation,
    // status, supplement, total, currency, salesman.
    const QStringList items{cells_[1][1], cells_[3][3], cells_[1][6], cells_[3][7], cells_[3][6],
                            cells_[5][1], cells_[5][4], cells_[1][3], cells_[1][7]};
    for (int item = 0; item < items.size(); ++item)
        if (item != OrderListModel::TotalItem || !keepTotal)
            list_->setSubItem(selected_, item, items.at(item));
    list_->setIcon(selected_, OrderListModel::iconFor(cells_[3][7], cells_[3][6]));
    changed();
    if (!controlHeld)
        prompts_.information(QStringLiteral("保存成功！"));
    // Broadcast only after the row is filled, because broadcastRow sends the row's text.
    broadcastRow(isUpdate ? BUS_ORDER_UPDATED : BUS_ORDER_ADDED);
    if (controlHeld)
        openEditor();
    return true;
}

bool OrderHeaderSheet::deleteOrder() {
    if (!hasRight(u"删除")) {
        prompts_.error(QStringLiteral("删除失败，拒绝访问。"));
        return false;
    }
    if (OrderStore::isConfirmed(cells_[3][7])) {
        prompts_.error(QStringLiteral("已确认订单不能删除。"), QStringLiteral("删除失败"));
        return false;
    }
    if (!prompts_.askYesNo(QStringLiteral("真的要删除这个订单资料吗？"), QStringLiteral("确认删除")))
        return false;
    if (selected_ < 0) {
        prompts_.error(QStringLiteral("请选择一个订单。"), QStringLiteral("删除失败"));
        return false;
    }
    const QString order = selectedOrder();
    // Deleted only while the stored order is the one shown: not confirmed, not changed since.
    const ShownOrder shown{cells_[3][7], cells_[3][6], shownOrder_ == order ? shownCount_.value_or(-1) : -1};
    std::optional<OrderRefused> refused;
    if (!prompts_.guard([&] {
            try {
                data_.orderBook().removeHeaderAndLines(order, shown);
            } catch (const OrderRefused& refusal) {
                refused = refusal;
            }
        }))
        return false;
    if (refused) {
        prompts_.warning(refused->message(), QStringLiteral("删除失败"));
        // What is stored now: the order as it stands, or the list without it.
        if (refused->reason() == OrderRefused::Reason::Changed)
            showCurrent();
        else if (refused->reason() == OrderRefused::Reason::Deleted)
            refresh();
        return false;
    }
    // Built before the row goes. It ends with the user and a separator, which is what
    // RemoveOrderListRow reads as the last non-empty field.
    const QString payload =
        list_->ListRowText(selected_) + EscapeField(data_.CurrentUserId()) + BusFieldSeparator;
    const int row = selected_;
    selected_ = -1;
    // The list may move its selection to a neighbour, which then shows; else the header empties.
    list_->remove(row);
    if (selected_ < 0) {
        clearValues();
        cells_[5][7] = MemoCellText;
    }
    changed();
    prompts_.information(QStringLiteral("删除成功。"));
    broadcast(BUS_ORDER_DELETED, payload);
    return true;
}

// Only moves the index, and does not show the order. For example, selected 0 with step -1 returns
// false and changes nothing.
bool OrderHeaderSheet::moveCurrent(int step) {
    const int row = selected_ + step;
    if (selected_ < 0 || row < 0 || row >= list_->rowCount())
        return false;
    selected_ = row;
    return true;
}

void OrderHeaderSheet::openEditor() {
    // With no openEditor_ hook, the user is told the command is not built.
    if (openEditor_)
        openEditor_(selectedOrder());
    else
        prompts_.notBuilt();
}

bool OrderHeaderSheet::mayChangeOrder() {
    // Needs "录入" or "修改" plus a selected order; each failure shows its own message.
    if (!hasRight(u"录入") && !hasRight(u"修改")) {
        prompts_.error(QStringLiteral("您没有此操作权限！"));
        return false;
    }
    if (selected_ < 0) {
        prompts_.warning(QStringLiteral("请选择一个订单。"));
        return false;
    }
    return true;
}

bool OrderHeaderSheet::inProduction() const {
    return OrderStates::isInProduction(cells_[3][6]);
}

void OrderHeaderSheet::confirm(const QString& state) {
    // Nothing happens when the order already has the requested state.
    if (!mayChangeOrder() || cells_[3][7] == state)
        return;
    const bool asked =
        state == CustomerConfirmed
            ? prompts_.askOkCancel(QStringLiteral("是否确认订单？"))
            : prompts_.askOkCancel(QStringLiteral("要强制确认此订单吗？这意味着您要承担更多的风险。"), {},
                                   userprompts::UserPrompts::Tone::Warning);
    if (!asked)
        return;
    const QString order = selectedOrder();
    const QString shown = cells_[3][7];
    // The state shown here goes to the store along with the new one.
    if (!stateCommand([&] { return store_.confirm(order, state, data_.CurrentUserId(), shown); },
                      QStringLiteral("更改状态失败。")))
        return;
    cells_[3][7] = state;
    list_->setSubItem(selected_, OrderListModel::ConfirmItem, state);
    list_->setIcon(selected_, 1);
    changed();
    broadcastRow(BUS_ORDER_STATUS);
}

// When the command returns false, the failure text is shown; an OrderRefused shows its own message
// instead. Other exceptions pass through to the caller.
bool OrderHeaderSheet::stateCommand(const std::function<bool()>& command, const QString& failure) {
    try {
        if (command())
            return true;
        prompts_.warning(failure);
    } catch (const OrderRefused& refusal) {
        prompts_.warning(refusal.message(), QStringLiteral("提示"));
        // What is stored now, so that the next command is decided on it; a header with unsaved
        // typing keeps it (its save then meets the change, and commands check the stored states).
        if (refusal.reason() != OrderRefused::Reason::Busy && !saveEnabled_)
            showCurrent();
    }
    return false;
}

void OrderHeaderSheet::customerConfirmation() {
    confirm(CustomerConfirmed);
}

void OrderHeaderSheet::forcedConfirmation() {
    confirm(ForcedConfirmed);
}

void OrderHeaderSheet::cancelConfirmation() {
    if (!mayChangeOrder())
        return;
    // The audit state is read from cell (5,0), so an audited order stops here before any store
    // call.
    if (cells_[5][0] != NotAuditedText) {
        prompts_.error(QStringLiteral("已经审核的订单不能取消确认。要取消确认状态，请先取消审核。"),
                       QStringLiteral("错误"));
        return;
    }
    // An order that is not confirmed is left without a message.
    if (!OrderStore::isConfirmed(cells_[3][7]))
        return;
    if (inProduction() &&
        !prompts_.askYesNo(QStringLiteral("该订单生产中，是否强制取消确认。"), QStringLiteral("提示")))
        return;
    const QString order = selectedOrder();
    if (!stateCommand([&] { return store_.cancelConfirmation(order); }, QStringLiteral("更改状态失败。")))
        return;
    cells_[3][7] = QStringLiteral("未确认");
    list_->setSubItem(selected_, OrderListModel::ConfirmItem, cells_[3][7]);
    list_->setIcon(selected_, OrderListModel::NoIcon);
    changed();
    broadcastRow(BUS_ORDER_STATUS);
}

void OrderHeaderSheet::auditCommand() {
    if (!hasRight(u"审核")) {
        prompts_.error(QStringLiteral("没有审核权限。"), QStringLiteral("错误"));
        return;
    }
    if (selected_ < 0) {
        prompts_.warning(QStringLiteral("请选择一个订单。"));
        return;
    }
    const QString order = selectedOrder();
    if (auditCaption_ == AuditCaption) {
        if (!OrderStore::isConfirmed(cells_[3][7])) {
            prompts_.error(QStringLiteral("只能对已经确认的订单确认审核。"), QStringLiteral("错误"));
            return;
        }
        if (prompts_.askYesNo(QStringLiteral("确认订单") + order + QStringLiteral("通过审核吗？"),
                              QStringLiteral("确认审核")) &&
            AuditOrder(order))
            auditCaption_ = CancelAuditCaption;
    } else {
        if (!prompts_.askYesNo(QStringLiteral("确认订单") + order + QStringLiteral("取消审核吗？"),
                               CancelAuditCaption))
            return;
        if (inProduction() &&
            !prompts_.askYesNo(QStringLiteral("该订单在生产中，是否强制取消审核？"), QStringLiteral("提示"),
                               userprompts::UserPrompts::Tone::Error))
            return;
        // The caption goes back to AuditCaption only when the store call succeeds.
        if (CancelOrderAudit(order))
            auditCaption_ = AuditCaption;
    }
    changed();
}

bool OrderHeaderSheet::AuditOrder(const QString& order) {
    if (!stateCommand([&] { return store_.audit(order, data_.CurrentUserId()); },
                      QStringLiteral("审核失败。")))
        return false;
    cells_[5][0] = QStringLiteral("订单已审核");
    list_->setSubItem(selected_, OrderListModel::StatusItem, QStringLiteral("订单已审核"));
    changed();
    broadcastRow(BUS_ORDER_STATUS);
    return true;
}

bool OrderHeaderSheet::CancelOrderAudit(const QString& order) {
    if (!stateCommand([&] { return store_.cancelAudit(order); }, QStringLiteral("取消审核失败。")))
        return false;
    cells_[5][0] = NotAuditedText;
    list_->setSubItem(selected_, OrderListModel::StatusItem, QStringLiteral("订单取消审核"));
    changed();
    broadcastRow(BUS_ORDER_STATUS);
    return true;
}

void OrderHeaderSheet::cancelOrder() {
    if (!mayChangeOrder())
        return;
    // An order in production is refused with a request to contact production first.
    if (inProduction()) {
        prompts_.warning(QStringLiteral("要取消该订单，请先联系生产部将其状态设为“停止”。"));
        return;
    }
    const QString order = selectedOrder();
    // Nothing takes a cancelled order back: the user says so first.
    if (!prompts_.askYesNo(QStringLiteral("是否取消订单：%1？取消后订单状态为“结束”，不能恢复。").arg(order),
                           QStringLiteral("取消订单")))
        return;
    if (!stateCommand([&] { return store_.end(order); }, QStringLiteral("更改状态失败。")))
        return;
    const QString ended = QStringLiteral("结束");
    cells_[3][6] = ended;
    list_->setSubItem(selected_, OrderListModel::StatusItem, ended);
    list_->setIcon(selected_,
                   OrderListModel::iconFor(list_->subItem(selected_, OrderListModel::ConfirmItem), ended));
    changed();
    prompts_.information(QStringLiteral("订单 %1 已取消。").arg(order), QStringLiteral("取消订单"));
    broadcastRow(BUS_ORDER_STATUS);
}

void OrderHeaderSheet::changeSalesman() {
    if (!mayChangeOrder())
        return;
    const QString input =
        prompts_.inputText(QStringLiteral("新业务员名"), QStringLiteral("请输入新业务员：   "))
            .value_or(QString())
            .trimmed();
    // Empty or unchanged input does nothing.
    if (input.isEmpty() || input == cells_[1][7])
        return;
    const QString order = selectedOrder();
    int count = 0;
    const std::optional<int> shown = shownOrder_ == order ? shownCount_ : std::optional<int>();
    if (!stateCommand([&] { return store_.changeSalesman(order, input, shown, &count); },
                      QStringLiteral("更改状态失败。")))
        return;
    // The change is counted on the order; this header stays current only when it showed the count
    // just before it.
    if (shownOrder_ == order && shownCount_ && *shownCount_ + 1 == count)
        shownCount_ = count;
    cells_[1][7] = input;
    list_->setSubItem(selected_, OrderListModel::SalesmanItem, input);
    changed();
    prompts_.information(QStringLiteral("业务员名已更改。"), QStringLiteral("更改完成"));
    broadcastRow(BUS_ORDER_UPDATED);
}

void OrderHeaderSheet::changeOrderNumber() {
    if (!mayChangeOrder())
        return;
    // An editor holding the order would save its lines under the old number, which no header
    // has any more.
    if (editorHolds_ && editorHolds_(selectedOrder())) {
        prompts_.warning(QStringLiteral("订单编辑器正在编辑此订单，请先关闭编辑器再更改订单号。"));
        return;
    }
    const QString input =
        prompts_.inputText(QStringLiteral("新订单号"), QStringLiteral("请输入新订单号：   "))
            .value_or(QString())
            .trimmed();
    const QString old = selectedOrder();
    // Input equal to the typed number or to the selected caption is ignored.
    if (input.isEmpty() || input == orders::TrimRight(cells_[1][0]) || input == old)
        return;
    // Only Done updates the cell, the list caption and the other copies.
    switch (store_.rename(old, input)) {
    case OrderStore::Renamed::Exists:
        prompts_.error(DuplicateKeyText);
        return;
    case OrderStore::Renamed::Failed:
        prompts_.warning(QStringLiteral("更改状态失败。"));
        return;
    case OrderStore::Renamed::Done:
        break;
    }
    cells_[1][0] = input;
    list_->setCaption(selected_, input);
    changed();
    prompts_.information(QStringLiteral("定单号已更改。"), QStringLiteral("更改完成"));
    broadcastRow(BUS_ORDER_UPDATED);
}

void OrderHeaderSheet::lostOrder(const QString& order) {
    // Deleted, or given another number, on another workstation: the list loses the row and the
    // typing stays in the cells as a new order the user may save or drop.
    const int row = list_->find(order);
    if (row >= 0) {
        selected_ = -1;
        // keepingCells_ stops select() from overwriting the typing while the row goes.
        keepingCells_ = true;
        list_->remove(row);
        keepingCells_ = false;
    }
    selected_ = -1;
    shownOrder_.clear();
    shownCount_.reset();
    // creating_ makes the next save an insert under the typed number.
    creating_ = true;
    detailEnabled_ = false;
    changed();
    prompts_.warning(
        QStringLiteral("订单 %1 已不在数据库中（已被另一工作站删除或更改了订单号），本次保存没有写入"
                       "任何内容，该订单已从列表中移除。\n您输入的内容仍保留，再次保存将作为新订单"
                       "添加；不需要时请单击“刷新”。")
            .arg(order),
        QStringLiteral("保存失败"));
}

// Sends the selected row's text; the callers update that row before calling this.
void OrderHeaderSheet::broadcastRow(int code) {
    broadcast(code, list_->ListRowText(selected_));
}

} // namespace ordermgr
