// 订单录入 (the order-entry tab): the store of the order headers.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "Statement.h"

namespace db {
class Transaction;
}

#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/OrderRows.h"

namespace ordermgr {

// A selection of the order list: a condition over ordertable (empty: every order) with its bound
// values, newest first, at most limit rows (0: no limit).
struct OrderListQuery {
    QString condition;
    QVariantMap params;
    int limit = 0;
};

// What a parts order came to.
enum class PartsOrderResult { Made, Exists, NoOrder, Failed };

// One order as the order list shows it: the number, the ten columns after it (款数 last) and
// whether that count is known (rows that came by a save or the bus have none).
struct OrderListEntry {
    QString odid;
    QStringList columns;
};

// The order tab's commands: the order rows they change are written by the order book, and with
// them, in the same unit of work, the customer's count of confirmed orders, the confirmation's
// production message and the order number of the production messages. Every value is bound; each
// command is one unit of work with its own commit, and a failing one leaves every table as it was.
class OrderStore {
public:
    explicit OrderStore(db::Transaction& transaction);

    // The stored row by column name in upper case, or nothing when there is no such order.
    std::optional<QVariantMap> read(const QString& order);
    // The production status of an order, empty when there is no such order.
    QString status(const QString& order);
    bool exists(const QString& order);
    // The orders of a selection with the number of their lines, in one query.
    QList<OrderListEntry> list(const OrderListQuery& query);

    // The parts order of an order: a copy of its header under the number + "配件", and one line
    // per part of its products' bills of materials, the quantities and amounts of a part that
    // several products use added up. One unit of work; an existing parts order is not touched.
    PartsOrderResult makePartsOrder(const QString& order, QString* error = nullptr);
    static QString partsOrderNumber(const QString& order) { return order + QStringLiteral("配件"); }

    // Database errors reach the caller with nothing written.
    void insert(const OrderRecord& order);
    // Writes over the row whose number is key; keepTotal leaves the stored order total as it is.
    // With shown (ODXGCS as read when the header was shown) a header saved elsewhere meanwhile is
    // refused with OrderRefused. Returns the new change count.
    int update(const QString& key, const OrderRecord& order, bool keepTotal, std::optional<int> shown = {});

    // The commands below return false on a database error, with nothing written; an order that
    // another workstation holds through every try throws OrderRefused (Busy). The state commands
    // decide on the states stored when they run, not on what the screen shows: a command they no
    // longer allow throws OrderRefused (Changed) naming the stored states, one on an order deleted
    // meanwhile OrderRefused (Deleted); nothing is written then.

    // Stores the confirmation state ("客户确认", "强制确认") with the production message
    // "订单已确认" from the user; the customer's count rises when the order was not confirmed.
    // shown is the confirmation the user decided on: an order confirmed (or unconfirmed)
    // elsewhere since is refused, so that no second message is written.
    bool confirm(const QString& order, const QString& state, const QString& user, const QString& shown);
    // "未确认" for a confirmed order not audited; the customer's count falls.
    bool cancelConfirmation(const QString& order);
    // The audit of a confirmed order not yet audited.
    bool audit(const QString& order, const QString& auditor);
    bool cancelAudit(const QString& order);
    // The production status "结束" for an order not in production (取消订单).
    bool end(const QString& order);
    // A new salesman counts as a change of the order: a header shown before it is refused at its
    // save. shown: the order's change count as the window shows it; a count moved since is refused
    // (OrderRefused), nothing written. changed holds the order's new change count.
    bool changeSalesman(const QString& order, const QString& salesman, std::optional<int> shown,
                        int* changed = nullptr);

    enum class Renamed { Done, Exists, Failed };
    // The new number for the header, the lines, the plans, the tracking rows and the production
    // messages together; a number another order has is refused.
    Renamed rename(const QString& from, const QString& to);

    static bool isConfirmed(const QString& state);

private:
    template <typename Work> bool unit(const QString& order, Work&& work);
    static QString confirmation(db::Transaction& transaction, const QString& order, QString* customer);
    static bool exists(db::Transaction& transaction, const QString& order);
    void exec(db::Statement& statement, const QVariantMap& params);

    db::Transaction& transaction_;
    OrderBook book_;
    db::Statement read_;
    db::Statement status_;
};

} // namespace ordermgr
