// The reads and writes of 订单状态 (the order-status tab).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "ordermgr/core/OrderBook.h"

namespace ordermgr {

class OrderBook;

// The stage lists of the tab "订单状态" (1 已确认订单 … 6 历史订单): which orders each holds and what
// its columns 2 to 5 show.
namespace stagelists {

constexpr int Count = 6;

struct StageList {
    int tag;              // 1 .. 6, the marker's tag while the list is shown
    const char* button;   // the button that fills it
    QString caption;      // the button's caption
    QString groupCaption; // the caption of the group box while it is shown
    QStringList headers;  // the titles of columns 2 to 5
    QString hint;         // the button's hint
    QStringList rights;   // the rights on 订单状态 the list needs
};

// The list of the tag (1 .. 6).
const StageList& list(int tag);

// The lists a workflow step re-runs when one of them is shown, in order (step 1 start, 2 skip,
// 3 complete a process, 4 shipping in progress, 5 shipped, 6 payment in progress, 7 paid).
QList<int> listsForStep(int step);

} // namespace stagelists

// The reads and writes of the tab "订单状态" on the order headers, on the data module's main
// transaction.
class OrderStatusStore {
public:
    OrderStatusStore(db::Transaction& transaction, OrderBook& book)
        : transaction_(transaction), book_(book) {}

    // Runs the stage list's statement (the list 6 of the latest 100 orders unless all is set) and
    // gives each order as its number and the cells of columns 2 to 5. Database errors reach the
    // caller; the rows given so far stay given. What it read of each order is kept for a delete.
    void readStageList(int tag, bool all, const std::function<void(const QStringList&)>& row);

    // Stores the order's production status; false (with the reason in lastError()) when it was
    // not stored.
    bool setStatus(const QString& order, const QString& status);

    // Deletes the order with everything hanging on it in one transaction: its process tracking,
    // its plan rows (keys "order:product", the order matched whole), its lines and those of its
    // supplement order (order + "X补"), and its header. Only while the stored order is as the last
    // list read showed it (its confirmation, status and change count). False, with nothing deleted
    // and the reason in lastError() (naming the order and its stored states), when it is not, or
    // when one of the deletes fails.
    bool deleteOrder(const QString& order);

    QString lastError() const { return lastError_; }

private:
    db::Transaction& transaction_;
    OrderBook& book_;
    QHash<QString, ShownOrder> listed_; // order → as the last list read showed it
    QString lastError_;
};

} // namespace ordermgr
