/*
 * Describes the six stage lists (their buttons, titles, column headers and rights) and maps
 * workflow steps to the lists they affect. It also builds each list's query and turns each result
 * row into display cells. readStageList runs the query on the shared transaction and keeps each
 * listed order's confirmation, status and change count in listed_. setStatus and deleteOrder go
 * through the order book. Each turns database errors and refusals into lastError_ and returns
 * false. A delete succeeds only for an order the last read listed.
 */
#include "ordermgr/orderstatus/OrderStatusStore.h"

#include <QList>

#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace stagelists {

namespace {

const QStringList OrderHeaders = {"业务员", "订货日期", "交货日期", "订单要求"};
const QStringList PaymentHeaders = {"业务员", "本单交易额", "折扣和货币", "开单给"};

// Built once on first use; entry tag - 1 is the list with that tag.
const QList<StageList>& table() {
    static const QList<StageList> lists = {
        {1,
         "Button7",
         QStringLiteral("已确认订单"),
         QStringLiteral("查看（已确认订单）"),
         OrderHeaders,
         QStringLiteral("点击查看所有客户已正式确定但未经生产部审核的订单。"),
         {}},
        {2,
         "Button8",
         QStringLiteral("已转单订单"),
         QStringLiteral("查看（已转单订单）"),
         OrderHeaders,
         QStringLiteral("点击查看全部生产部审核但未进入生产线的订单。"),
         {}},
        {3,
         "Button10",
         QStringLiteral("生产中订单"),
         QStringLiteral("查看（生产中订单）"),
         {"业务员", "上下线日期", "当前工序", "消息"},
         QStringLiteral("点击查看全部已进入生产线的订单。"),
         {}},
        {4,
         "Button12",
         QStringLiteral("待发货订单"),
         QStringLiteral("查看（待发货订单）"),
         {"业务员", "完工日期", "发货方式", "收货地址"},
         QStringLiteral("点击查看全部生产包装完毕，但还没全部发货的订单。"),
         {}},
        {5,
         "Button13",
         QStringLiteral("待结帐订单"),
         QStringLiteral("查看（待结帐订单）"),
         PaymentHeaders,
         QStringLiteral("点击查看已全部发货但还没完全回款的订单。"),
         {QStringLiteral("管理")}},
        {6,
         "Button14",
         QStringLiteral("历史订单"),
         QStringLiteral("查看（历史订单）"),
         {"业务员", "本单交易额", "折扣和货币", "完工日期和约定交货日期"},
         QStringLiteral(
             "显示收发完毕的历史订单。默认显示最新100个订单，要查看全部订单，请按住ctrl键再点击此按钮。"),
         {QStringLiteral("管理"), QStringLiteral("审核")}},
    };
    return lists;
}

} // namespace

const StageList& list(int tag) {
    // Out-of-range tags clamp to the nearest list, so 0 gives list 1 and 9 gives list 6.
    return table().at(std::clamp(tag, 1, Count) - 1);
}

// For example, steps 1 to 3 give lists 2 and 3, and step 7 gives lists 5 and 6. Any other step
// gives none, so nothing is re-read.
QList<int> listsForStep(int step) {
    switch (step) {
    case 1:
    case 2:
    case 3:
        return {2, 3};
    case 4:
        return {4, 3};
    case 5:
        return {4, 3, 5};
    case 6:
        return {4, 5};
    case 7:
        return {5, 6};
    default:
        return {};
    }
}

} // namespace stagelists

namespace {

// Lists 1 and 2 share these columns, and cellsOf reads the same fields for both.
const QString HeaderColumns =
    QStringLiteral("select ODID,CSTID,CSTNANE,ODJHRQ,ODYWY,ODZDRQ,ODBDJY,ODDDYQ from ordertable ");

// List 6 is ordered with the newest ODXXRQ first and, unless all is set, capped at 100 rows. An
// unknown tag gives an empty statement.
QString statementOf(int tag, bool all) {
    switch (tag) {
    case 1:
        return HeaderColumns + QStringLiteral("where (oddqzt is null or oddqzt='未转单') and "
                                              "(odqr='客户确认' or odqr='强制确认')");
    case 2:
        return HeaderColumns + QStringLiteral("where oddqzt='已转单'");
    case 3:
        return QStringLiteral(
            "select ODID,CSTID,CSTNANE,ODYWY,ODSXRQ,ODXXRQ,ODDQZT,ODDQXX from ordertable "
            "where oddqzt containing '生产中' or oddqzt containing '已完成' or oddqzt = '停止'");
    case 4:
        return QStringLiteral("select ODID,CSTID,CSTNANE,ODYWY,ODFYFS,ODXXRQ,ODSHDZ from ordertable "
                              "where oddqzt = '发货进行中' or oddqzt = '结帐完成'");
    case 5:
        return QStringLiteral("select ODID,CSTID,CSTNANE,ODHBLX,ODZK,ODYWY,ODKDG,ODBDJY from ordertable "
                              "where oddqzt = '等待结帐' or oddqzt = '发货完成'");
    case 6:
        return QStringLiteral(
                   "select ODID,CSTID,CSTNANE,ODHBLX,ODZK,ODJHRQ,ODYWY,ODXXRQ,ODBDJY from ordertable "
                   "where oddqzt = '结束' order by ODXXRQ DESC") +
               (all ? QString() : QStringLiteral(" rows 100"));
    default:
        return {};
    }
}

// Looks the column up by name and right-trims its text.
QString text(const db::Statement& row, const char* column) {
    return orders::TrimRight(row.value(row.columnIndex(QString::fromLatin1(column))).toString());
}

// A date as the short date text; a missing date stays empty.
QString date(const db::Statement& row, const char* column) {
    const QVariant value = row.value(row.columnIndex(QString::fromLatin1(column)));
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

// The ODZK number is formatted with the pattern 0.##, then "%:" is added, then the ODHBLX text.
QString discount(const db::Statement& row) {
    return displayformat::formatNumber(row.value(row.columnIndex(QStringLiteral("ODZK"))).toDouble(),
                                       QStringLiteral("0.##")) +
           QStringLiteral("%:") + text(row, "ODHBLX");
}

// Four cells, in the order of the list's headers; the order number is added by readStageList. In
// list 3 the date column shows ODSXRQ while the status contains 生产中 and ODXXRQ otherwise.
QStringList cellsOf(int tag, const db::Statement& row) {
    switch (tag) {
    case 1:
    case 2:
        return {text(row, "ODYWY"), date(row, "ODZDRQ"), date(row, "ODJHRQ"),
                text(row, "ODBDJY") + '-' + text(row, "ODDDYQ")};
    case 3: {
        const QString status = text(row, "ODDQZT");
        return {text(row, "ODYWY"),
                status.contains(QStringLiteral("生产中")) ? date(row, "ODSXRQ") : date(row, "ODXXRQ"), status,
                text(row, "ODDQXX")};
    }
    case 4:
        return {text(row, "ODYWY"), date(row, "ODXXRQ"), text(row, "ODFYFS"), text(row, "ODSHDZ")};
    case 5:
        return {text(row, "ODYWY"), text(row, "ODBDJY"), discount(row), text(row, "ODKDG")};
    case 6:
        return {text(row, "ODYWY"), text(row, "ODBDJY"), discount(row),
                QStringLiteral("完工日期：") + date(row, "ODXXRQ") + QStringLiteral("； 交货日期：") +
                    date(row, "ODJHRQ")};
    default:
        return {};
    }
}

} // namespace

void OrderStatusStore::readStageList(int tag, bool all, const std::function<void(const QStringList&)>& row) {
    // Beside the list's columns, what a delete must find unchanged: the order's states and count.
    QString sql = statementOf(tag, all);
    // Inserts the LISTED_ columns right after "select ", so each statement also returns the states
    // that deleteOrder compares.
    sql.insert(QStringLiteral("select ").size(),
               QStringLiteral("ODQR as LISTED_ODQR,ODDQZT as LISTED_ODDQZT,ODXGCS as LISTED_ODXGCS,"));
    // Cleared before the query runs, so if the read throws, no order stays listed and every delete
    // is refused until the next read.
    listed_.clear();
    db::Statement list(transaction_, sql);
    list.execute();
    while (list.next()) {
        const QString order = text(list, "ODID");
        listed_.insert(order,
                       ShownOrder{text(list, "LISTED_ODQR"), text(list, "LISTED_ODDQZT"),
                                  list.value(list.columnIndex(QStringLiteral("LISTED_ODXGCS"))).toInt()});
        row(QStringList{order} + cellsOf(tag, list));
    }
    list.close();
    // If a step above throws, neither the close nor the commit runs, and the exception reaches
    // FillStageList's caller.
    transaction_.commit();
}

// A status equal to OrderBook::StoppedState is sent as a pause; any other status is sent as a
// continuation.
bool OrderStatusStore::setStatus(const QString& order, const QString& status) {
    lastError_.clear();
    try {
        // Paused or continued after the stored status is checked, not the one the list showed.
        book_.setProductionState(order, status == OrderBook::StoppedState ? OrderCommand::Pause
                                                                          : OrderCommand::Continue);
        // The list shows the status set here; a delete compares with it.
        if (const auto shown = listed_.find(order); shown != listed_.end())
            shown->status = status;
        return true;
    } catch (const db::Error& error) {
        lastError_ = errortext::databaseFailure(error);
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
    }
    return false;
}

// An order missing from listed_ is refused through OrderBook::deleted. After a successful delete
// the entry is removed, so a second delete of the same order is refused too.
bool OrderStatusStore::deleteOrder(const QString& order) {
    lastError_.clear();
    try {
        // Only the order as listed: a list read before another workstation changed it deletes nothing.
        const auto shown = listed_.constFind(order);
        if (shown == listed_.cend())
            throw OrderBook::deleted(order);
        book_.remove(order, *shown);
        listed_.remove(order);
        return true;
    } catch (const db::Error& error) {
        lastError_ = errortext::databaseFailure(error);
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
    }
    return false;
}

} // namespace ordermgr
