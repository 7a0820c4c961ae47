/*
 * Builds the order list's selections as SQL conditions with named parameters, each in two forms:
 * one for every salesman's orders and one limited to the user's own. The private selection helper
 * makes both forms from one condition. The menu filters, the opening list and the customer list
 * all go through it, while the search selection takes its conditions from orderConditions instead.
 * The week and month filters bind their start date to :since, and the comparison is strict, so
 * orders of that start day itself are left out.
 */
#include "ordermgr/orderentry/OrderListFilters.h"

#include "ordermgr/search/SearchQuery.h"

namespace ordermgr {

namespace {

const QString Unconfirmed = QStringLiteral("(ODQR='未确认' or ODQR is null)");
const QString Confirmed = QStringLiteral("(ODQR='客户确认' or ODQR='强制确认')");
const QString Own = QStringLiteral("odywy = :ywy");

// The own form binds the user to :ywy on a copy of the parameters, so the all form never carries
// it. An empty condition makes the own form just the salesman test, without a dangling "and".
OrderListQueries selection(const QString& condition, const QVariantMap& params, const QString& user) {
    QVariantMap own = params;
    own.insert("ywy", user);
    return {{condition, params}, {condition.isEmpty() ? Own : condition + " and " + Own, own}};
}

} // namespace

// Qt counts Monday 1 to Sunday 7, so taking it modulo 7 gives Sunday 0. For a Wednesday (3) that
// is 4 days back, to the previous Saturday; for a Sunday it is 1 day back.
QDate weekStart(const QDate& today) {
    // Counted 1 for Sunday to 7 for Saturday.
    return today.addDays(-(today.dayOfWeek() % 7 + 1));
}

QDate monthStart(const QDate& today) {
    // For the 15th of a month it goes back 15 days, to the last day of the previous month.
    return today.addDays(-today.day());
}

OrderListQueries orderListFilter(OrderListFilter filter, const QDate& today, const QString& user) {
    const QString since = QStringLiteral("ODZDRQ > :since");
    const QVariantMap week{{"since", weekStart(today)}};
    const QVariantMap month{{"since", monthStart(today)}};
    switch (filter) {
    case OrderListFilter::WeekUnconfirmed:
        return selection(Unconfirmed + " and " + since, week, user);
    case OrderListFilter::MonthUnconfirmed:
        return selection(Unconfirmed + " and " + since, month, user);
    case OrderListFilter::AllUnconfirmed:
        return selection(Unconfirmed, {}, user);
    case OrderListFilter::WeekConfirmed:
        return selection(Confirmed + " and " + since, week, user);
    case OrderListFilter::MonthConfirmed:
        return selection(Confirmed + " and " + since, month, user);
    case OrderListFilter::AllConfirmed:
        return selection(Confirmed, {}, user);
    case OrderListFilter::Week:
        return selection(since, week, user);
    case OrderListFilter::Month:
        return selection(since, month, user);
    case OrderListFilter::All:
        break;
    }
    // All, and any value not listed, selects without a condition: every order, or the user's own.
    return selection({}, {}, user);
}

OrderListQueries newestOrders(const QString& user) {
    OrderListQueries queries = selection({}, {}, user);
    queries.all.limit = queries.own.limit = 10;
    return queries;
}

OrderListQueries customerOrders(const QString& customer, const QString& user) {
    OrderListQueries queries = selection(QStringLiteral("CSTID = :cst"), {{"cst", customer}}, user);
    // Only the own form is cut to ten; the all form keeps the limit that selection leaves it.
    queries.own.limit = 10;
    return queries;
}

OrderListQueries orderSearch(const SearchRequest& request) {
    const SearchConditions conditions = orderConditions(request);
    OrderListQueries queries;
    // Both limits are set to 0 here, whatever orderConditions returned.
    queries.all = {conditions.all.condition, conditions.all.params, 0};
    queries.own = {conditions.own.condition, conditions.own.params, 0};
    return queries;
}

} // namespace ordermgr
