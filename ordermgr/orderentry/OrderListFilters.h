// 订单录入 (the order-entry tab): the selections of the order list's menu.
#pragma once

#include <QDate>
#include <QString>

#include "ordermgr/orderentry/OrderStore.h"

namespace ordermgr {

struct SearchRequest;

// The selections of the order list's menu: the orders not confirmed, confirmed, or all, of this
// week, this month, or all time.
enum class OrderListFilter {
    WeekUnconfirmed,  // N18 "显示本周订单 (未确认)"
    MonthUnconfirmed, // N24
    AllUnconfirmed,   // N25
    WeekConfirmed,    // N27
    MonthConfirmed,   // N28
    AllConfirmed,     // N29
    Week,             // N31
    Month,            // N32
    All,              // N33
};

// A selection as a user with 订单录入 管理 sees it (every salesman's orders) and as any other
// user does (the own orders only).
struct OrderListQueries {
    OrderListQuery all;
    OrderListQuery own;
};

// The day before this week's Sunday: orders made after it are this week's.
QDate weekStart(const QDate& today);
// The last day of the previous month.
QDate monthStart(const QDate& today);

OrderListQueries orderListFilter(OrderListFilter filter, const QDate& today, const QString& user);
// The ten newest orders, the list the tab opens with.
OrderListQueries newestOrders(const QString& user);
// The orders of one customer: all of them, or the user's own ten newest.
OrderListQueries customerOrders(const QString& customer, const QString& user);
// The orders the search window found.
OrderListQueries orderSearch(const SearchRequest& request);

} // namespace ordermgr
