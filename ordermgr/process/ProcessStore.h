// The reads and writes of 工序管理器 (the process-step dialog).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/OrderRows.h"

namespace db {
class Transaction;
}

namespace ordermgr {

class OrderBook;

// The steps of the process window: each step is one command of the order book (a unit of work of
// its own), and the line's lists are read again under a lock inside it, so only this step's change
// is applied to what is stored now. Every value is bound.
class ProcessStore {
public:
    ProcessStore(db::Transaction& transaction, OrderBook& book);

    std::optional<LineLists> lists(const QString& order, const QString& product);
    // CPMC - KUOZHAN9 of the line and its unit; 0 when the line is missing.
    double OrderLineNetQuantity(const QString& order, const QString& product, QString* unit);
    // JSD of the previous process of the line; nothing without its record.
    std::optional<double> PreviousHandOverQuantity(const QString& order, const QString& product,
                                                   const QString& previous);
    std::optional<ProcessRecord> record(const QString& order, const QString& product, const QString& process);
    bool ProcessRecordExists(const QString& order, const QString& product, const QString& process);
    // CPID2 (at most 18 characters) and CPFZID (at most 128); empty when the line is missing.
    std::pair<QString, QString> ReadLineReferences(const QString& order, const QString& product);

    struct Outcome {
        bool done = false;
        QString status; // the order status written, when one was
        QString error;
    };
    // user: who books the step.
    Outcome start(const ProcessStep& step, const QString& user);
    Outcome skip(const QString& order, const QString& product, const QString& process);
    Outcome complete(const ProcessStep& step, const QString& user);

    static QString planKey(const QString& order, const QString& product) { return order + ':' + product; }
    static QString supplementCode(const QString& product) { return product + QStringLiteral("补"); }

private:
    template <typename Work> Outcome unit(const QString& order, Work&& work);
    static LineLists lockedLists(OrderBook::Unit& book, const QString& order, const QString& product);

    db::Transaction& transaction_;
    OrderBook& book_;
};

} // namespace ordermgr
