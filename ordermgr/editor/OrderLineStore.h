// 订单编辑器 (the store of the editor's order lines).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Statement.h"

namespace db {
class Transaction;
}

#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/OrderRows.h"

namespace ordermgr {

// The lines query mode shows: lines whose product code contains the text, optionally only those
// last shipped between two dates. Values are bound, never put into the SQL text.
struct OrderLineQuery {
    QString codeContains;
    std::optional<QDate> shippedFrom;
    std::optional<QDate> shippedTo;
};

// The order editor's lines: read here, written by the order book. A save writes the lines in
// place by their key (order number, product code): changed lines updated, new lines inserted,
// removed lines deleted, the position of every line following the grid. The columns the other
// order windows write (status, blank count, stock taken, completed and shipped quantities) are
// never touched.
class OrderLineStore {
public:
    explicit OrderLineStore(db::Transaction& transaction);

    // The order's lines in their saved order.
    std::vector<OrderLine> load(const QString& orderId);
    // Query mode: at most limit lines (ordered by order number and position).
    std::vector<OrderLine> find(const OrderLineQuery& query, int limit);
    // The product codes the order has stored.
    QStringList storedCodes(const QString& orderId);
    // The order's confirmation state (odqr of ordertable); empty when there is none.
    QString confirmation(const QString& orderId);
    // The order's change count as stored now; nothing when it has no header.
    std::optional<int> changeCount(const QString& orderId);

    // One unit of work: removed codes deleted, then every line written. withPrices false (a user
    // without the right to see prices) keeps each stored price and computes the amount from it;
    // a new line then gets no price. Throws db::Error with everything rolled back. With shown (the
    // change count read when the lines were shown), an order saved elsewhere meanwhile is refused
    // with OrderRefused and nothing written. Returns the order's new change count.
    int save(const QString& orderId, const std::vector<LineToSave>& lines, const QStringList& removedCodes,
             bool withPrices, std::optional<int> shown = {});

private:
    static OrderLine readLine(db::Statement& statement);

    db::Transaction& transaction_;
    OrderBook book_;
    db::Statement select_;
    db::Statement codes_;
    db::Statement changeCount_;
};

} // namespace ordermgr
