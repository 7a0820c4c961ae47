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
// its own), and the line's lists are read again under a lock inside it. A step whose process
// stands otherwise than the window showed (started, completed or skipped elsewhere meanwhile) is
// refused with nothing written; otherwise only this step's change is applied to what is stored
// now. Every value is bound.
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

    // Whether the line is a supplement line: its order row is stored under order + "X补".
    bool isSupplementLine(const QString& order, const QString& product);
    // Whether a completion of the process with a supplement would meet the supplement line of
    // the line made earlier (a line has one supplement line, product + "补").
    bool supplementLineTaken(const QString& order, const QString& product, const QString& process);
    // Why such a completion is refused, and what to do instead.
    static QString supplementRefusal(const QString& order, const QString& product, double supplement);

    struct Outcome {
        bool done = false;
        // Refused because the process stands otherwise than shown: the window reads it again.
        bool changedElsewhere = false;
        QString status; // the order status written, when one was
        QString error;  // the user's sentence, in Chinese
    };
    // user: who books the step; shown: the line's lists as the window showed them.
    Outcome start(const ProcessStep& step, const QString& user, const LineLists& shown);
    Outcome skip(const QString& order, const QString& product, const QString& process,
                 const LineLists& shown);
    Outcome complete(const ProcessStep& step, const QString& user, const LineLists& shown);

    static QString planKey(const QString& order, const QString& product) { return order + ':' + product; }
    static QString supplementCode(const QString& product) { return product + QStringLiteral("补"); }
    // The order number a supplement line's order row is stored under.
    static QString supplementOrder(const QString& order) { return order + QStringLiteral("X补"); }
    // The product a supplement line was made for: the code without its last "补".
    static QString suppliedProduct(const QString& product);

private:
    template <typename Work> Outcome unit(const QString& order, Work&& work);
    static LineLists lockedLists(OrderBook::Unit& book, const QString& order, const QString& product);
    // The stored lists, locked; refused when the process stands otherwise than shown, or where
    // the step may not follow.
    enum class Step { Start, Skip, Complete };
    static LineLists requireShown(OrderBook::Unit& book, const QString& order, const QString& product,
                                  const QString& process, const LineLists& shown, Step step);
    static bool supplementTaken(db::Transaction& transaction, const QString& order, const QString& product,
                                const QString& process);

    db::Transaction& transaction_;
    OrderBook& book_;
};

} // namespace ordermgr
