#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "DbError.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/OrderRows.h"

namespace db {
class Attachment;
}

namespace ordermgr {

// A command on an order that the order book did not write, not a line of it: another
// workstation held the order through every try, changed it since this one showed it (or its
// stored state no longer allows the command), or deleted it.
class OrderRefused : public std::runtime_error {
public:
    enum class Reason { Busy, Changed, Deleted };
    OrderRefused(Reason reason, QString order, QString message)
        : std::runtime_error(message.toStdString()), reason_(reason), order_(std::move(order)),
          message_(std::move(message)) {}
    Reason reason() const { return reason_; }
    const QString& order() const { return order_; }
    // The user's text, in Chinese, naming the order.
    const QString& message() const { return message_; }

private:
    Reason reason_;
    QString order_;
    QString message_;
};

// The state commands of an order. Each decides on the states stored when it runs, read under a
// lock in its unit of work, never on what a screen showed earlier.
enum class OrderCommand {
    Confirm,            // 客户确认 / 强制确认
    CancelConfirmation, // 取消确认
    Audit,              // 审核
    CancelAudit,        // 取消审核
    Cancel,             // 取消订单 (the order tab): the status 结束 for an order not in production
    Pause,              // 暂停: 停止 for an order in production
    Continue,           // 继续: 继续生产中 for a stopped order
    End                 // 结束订单: 结束 for an order not yet in production, or paid (结帐完成)
};

// The three independent states of an order as stored, and its customer.
struct OrderStates {
    QString confirmation; // odqr, trimmed
    QString auditMark;    // odshname: "ADT " and the auditor, or "取消审核"
    QString status;       // oddqzt, trimmed
    QString customer;

    bool confirmed() const { return isConfirmation(confirmation); }
    bool audited() const { return auditMark.contains(QStringLiteral("ADT")); }
    bool inProduction() const { return isInProduction(status); }
    // The rules on a stored or shown cell: 客户确认 or 强制确认; transferred and not stopped.
    static bool isConfirmation(const QString& confirmation);
    static bool isInProduction(const QString& status);
    // "确认：客户确认，审核：已审核，生产状态：生产中"
    QString text() const;
};

// What a window showed of an order when the user chose to delete it: its confirmation, its
// production status and its change count (ODXGCS).
struct ShownOrder {
    QString confirmation;
    QString status;
    int changeCount = 0;
};

// The tracking rows of an order as a window showed them: product code and its process lists.
using ShownTracking = QList<std::pair<QString, LineLists>>;

// The one writer of an order's rows: its header (ordertable), lines (ORDERDTLTABLE), plans
// (DDSSPJ, DDCPGXTABLE) and tracking rows (M_GONGXU), and of every change of its state (oddqzt).
// The order windows' stores decide what a command does; the statements that write these tables
// are here, each a named operation of a Unit.
//
// A user command is one unit of work on a transaction of its own that commits at its end
// (run()); nothing is written through the data module's long-lived transaction. A lock conflict
// runs the whole command again after a short random pause; when it persists, or when the order was
// saved elsewhere since this workstation showed it, the command throws OrderRefused with nothing of
// it written.
class OrderBook {
public:
    class Unit;

    explicit OrderBook(db::Attachment& attachment, db::RetryPolicy retry = {});

    db::Attachment& attachment() { return attachment_; }
    void setRetryPolicy(db::RetryPolicy retry) { retry_ = std::move(retry); }
    const db::RetryPolicy& retryPolicy() const { return retry_; }

    // One command on the order: work(Unit&) runs in a unit of work of its own and commits when it
    // returns. A lock conflict that outlasts the retries becomes OrderRefused(Busy); every other
    // failure reaches the caller as it is, with nothing written.
    template <class Work> auto run(const QString& order, Work&& work);

    // The change count of the order as stored now (ODXGCS); nothing when there is no such order.
    // A window keeps it with what it shows and hands it back at its save.
    std::optional<int> changeCount(const QString& order);
    // The same, read in a transaction the caller has open (every transaction reads committed
    // rows), without starting one of its own.
    static std::optional<int> changeCount(const QString& order, db::Transaction& transaction);
    // The same on a statement of changeCountSql() that the caller keeps prepared.
    static std::optional<int> changeCount(const QString& order, db::Statement& read);
    static QString changeCountSql();

    // Reads of an order in a transaction the caller has open.
    //
    // Whether its production status is "停止" (stopped).
    static bool isStopped(const QString& order, db::Transaction& transaction);
    // The sum of its lines' amounts; 0 without lines.
    static double total(const QString& order, db::Transaction& transaction);
    // The unit price of its line of the code; 0.01 when it has no such line.
    static double lineUnitPrice(const QString& order, const QString& code, db::Transaction& transaction);

    // The named commands, each one unit of work.

    void insertHeader(const OrderRecord& order);
    // Writes over the header whose number is key; keepTotal leaves the order total as stored. With
    // shown, a header saved elsewhere since it was shown is refused. Returns the new change count.
    int saveHeader(const QString& key, const OrderRecord& order, bool keepTotal,
                   std::optional<int> shown = {});
    // The editor's lines: removed codes deleted, every line written. With shown, an order saved
    // elsewhere since it was shown is refused. Returns the new change count.
    int saveLines(const QString& order, const std::vector<LineToSave>& lines, const QStringList& removedCodes,
                  bool withPrices, std::optional<int> shown = {});
    // Any production status, unchecked; false when the order is gone.
    bool setState(const QString& order, const QString& state);
    // Pause, Continue or End: the status the command sets, after its check of the stored states.
    // A command the stored states no longer allow throws OrderRefused (Changed) naming them; an
    // order deleted meanwhile, OrderRefused (Deleted). Nothing is written then.
    void setProductionState(const QString& order, OrderCommand command);
    bool end(const QString& order) {
        setProductionState(order, OrderCommand::End);
        return true;
    }

    // Why the command may not run on an order of these stored states; empty when it may.
    // shownConfirmation is the confirmation the user decided a Confirm on (target is the
    // confirmation it sets); an order whose stored confirmation is another is refused.
    static QString stateRefusal(OrderCommand command, const OrderStates& stored,
                                const QString& shownConfirmation = {}, const QString& target = {});
    static OrderRefused deleted(const QString& order);
    // The deletes below delete only while the stored order is what the window showed; else they
    // throw OrderRefused (Changed, naming the stored states; Deleted when the order is gone) with
    // nothing deleted.
    //
    // The header and lines of the order (the order tab's delete); a confirmed order stays.
    void removeHeaderAndLines(const QString& order, const ShownOrder& shown);
    // The order with its lines, its supplement lines, plans and tracking rows.
    void remove(const QString& order, const ShownOrder& shown);
    // Lines of an order (one code, or all of them), from the change count shown.
    void removeLines(const QString& order, const QString& code, bool allLines, int shownCount);
    // One plan row: a part of ddsspj (parts) or a process of ddcpgxtable, while it holds what
    // was read of it (shown); else db::RecordConflict naming it.
    void removePlanRow(bool parts, const QString& planKey, const QString& item,
                       const db::LoadedRecord& shown);
    // Tracking rows of the order (one product's, or all), while each line shown still has the
    // lists shown; else OrderRefused naming the line and its stored lists.
    void removeTracking(const QString& order, const QString& product, bool wholeOrder,
                        const ShownTracking& shown);

    static inline const QString EndedState = QStringLiteral("结束");
    static inline const QString StoppedState = QStringLiteral("停止");
    static inline const QString ContinuedState = QStringLiteral("继续生产中");

private:
    OrderRefused busy(const QString& order) const;

    db::Attachment& attachment_;
    db::RetryPolicy retry_;
};

// The writes of one unit of work on orders. Made by OrderBook::run for each try of a command.
class OrderBook::Unit {
public:
    explicit Unit(db::Transaction& transaction) : transaction_(transaction) {}

    // For the reads a command makes inside its unit.
    db::Transaction& transaction() { return transaction_; }

    // Counts a change of the order and locks its header until the command ends. With shown, an
    // order whose count moved since then is refused (OrderRefused Changed). Returns the new count;
    // an order that is not there gives nothing.
    std::optional<int> countChange(const QString& order, std::optional<int> shown = {});
    // The stored states of the order, locked until the command ends, checked for the command
    // (OrderBook::stateRefusal): refused with OrderRefused (Changed) naming the stored states, or
    // (Deleted) when the order is gone.
    OrderStates requireStates(const QString& order, OrderCommand command,
                              const QString& shownConfirmation = {}, const QString& target = {});
    // The stored order, locked until the command ends, compared with what the window showed:
    // OrderRefused (Changed) naming the stored states when its confirmation, status or change
    // count differ, (Deleted) when it is gone.
    OrderStates requireShown(const QString& order, const ShownOrder& shown);

    // --- Header ---
    void insertHeader(const OrderRecord& order);
    // False when no header has the number key.
    bool updateHeader(const QString& key, const OrderRecord& order, bool keepTotal);
    // The confirmation (odqr); false when the order is gone.
    bool setConfirmation(const QString& order, const QString& state);
    // The audit mark: who audited ("ADT " + name) or "取消审核", with the time.
    bool setAudit(const QString& order, const QString& mark);
    bool setState(const QString& order, const QString& state);
    // A new salesman; false when the order is gone. Count the change first (countChange), so that
    // it is made only from the count shown and a header save from a window shown before is refused.
    bool setSalesman(const QString& order, const QString& salesman);
    // The new number on header, lines, plans and tracking rows (the caller checked it is free).
    bool renumber(const QString& from, const QString& to);
    // A copy of the header under another number (a parts order).
    bool copyHeader(const QString& from, const QString& to);
    // Both after requireShown(); the header's delete also refuses a confirmed order.
    void removeHeaderAndLines(const QString& order, const ShownOrder& shown);
    void remove(const QString& order, const ShownOrder& shown);

    // --- Lines ---
    void writeLines(const QString& order, const std::vector<LineToSave>& lines,
                    const QStringList& removedCodes, bool withPrices);
    // After the order's change count is compared with the one shown and moved (countChange).
    void removeLines(const QString& order, const QString& code, bool allLines, int shownCount);
    // A parts order's line: added to the line of the code when there is one, else inserted.
    void addPartsLine(const QString& order, const QString& code, const QString& name, double quantity,
                      const QString& unit, double price, const QVariant& description);
    // The simplified order view's lines: a header of its own when the order has none.
    void ensureViewHeader(const QString& order, const QString& customer, const QString& customerName,
                          const QDate& delivery, const QString& salesman);
    void insertViewLine(const QString& order, const QVariantMap& values);
    // The line of storedCode written over, when it still holds what the view showed of it
    // (shown); else db::RecordConflict naming the line, changed or deleted, and nothing written.
    void updateViewLine(const QString& order, const QString& storedCode, const QVariantMap& values,
                        const db::LoadedRecord& shown);
    // The line removed on the same condition.
    void removeViewLine(const QString& order, const QString& storedCode, const db::LoadedRecord& shown);
    // "订单 O1 的 P1": the line in a conflict's message.
    static QString viewLineName(const QString& order, const QString& code);
    // Whether the order's header, or its line of the code, is stored now.
    bool hasHeader(const QString& order);
    bool hasLine(const QString& order, const QString& code);

    // --- Transfer ---
    // 已转单 from 未转单 (or none); false when the order is not waiting any more.
    bool markTransferred(const QString& order);
    bool markNotTransferred(const QString& order);
    // The tracking rows of every line, started or dropped with the transfer.
    void startTracking(const QString& order);
    void stopTracking(const QString& order);
    void setTakenFromStock(const QString& order, const QString& code, int count);
    void setProductionCounts(const QString& order, const QString& code, double finished, double blanks);
    // The confirmation mark of a line moves from shown to to; false when it is no longer shown.
    bool moveLineMark(const QString& order, const QString& code, int shown, int to);
    // Plan rows: marker empty inserts, else updates the row the marker names while it still holds
    // the values shown (a record of its columns; empty compares nothing); false when that row is
    // not stored (any more) or no longer holds them.
    bool writePartsPlan(const QString& key, const QString& marker, const QString& code, const QString& name,
                        double quantity, const QString& unit, int loss, const QString& process,
                        const QString& requirement, const db::LoadedRecord& shown = {});
    bool writeProcessPlan(const QString& key, const QString& marker, const QString& process,
                          const QString& difficulty, double quantity, const QString& unit,
                          const QString& requirement, const db::LoadedRecord& shown = {});
    void removePlanRow(bool parts, const QString& key, const QString& item, const db::LoadedRecord& shown);
    // "订单 O1 的 P1 的配件 J1" / "…的工序 电镀": a plan row in a conflict's message.
    static QString planRowName(bool parts, const QString& key, const QString& item);

    // --- Process steps ---
    // The line's lists, locked until the unit ends; nothing when the line has no tracking row.
    std::optional<LineLists> lockedLists(const QString& order, const QString& product);
    // Every tracking row of the order (product → lists), locked.
    QList<std::pair<QString, LineLists>> lockedOrderLists(const QString& order);
    void writeLists(const QString& order, const QString& product, const LineLists& lists);
    void removeTracking(const QString& order, const QString& product, bool wholeOrder,
                        const ShownTracking& shown);
    void setSkippedList(const QString& order, const QString& product, const QString& list);
    // The step's record: a start stamps SXRQ, a completion XXRQ.
    void writeStepRecord(const ProcessStep& step, bool completion, const QString& user);
    void startStep(const QString& order, const QString& status, bool firstStep);
    void completeStep(const ProcessStep& step, const QString& status);
    // A supplement of a completed step: its plan, its tracking row and its line on order + "X补".
    void addSupplement(const ProcessStep& step, const QString& code, const QString& completedList,
                       const QString& currentList, const QString& user);
    bool setPieceRate(const QString& order, const QString& code, const QString& process, double rate);

    // --- Shipping and payment ---
    // What is stored of a line's shipping, locked until the command ends.
    struct LineShipping {
        double shipped = 0;   // fhsl
        double completed = 0; // wcsl
        int shipments = 0;    // fhcs
    };
    // Nothing when the line is gone.
    std::optional<LineShipping> lockedShipping(const QString& order, const QString& product);
    // The order's status and payments as stored, locked until the command ends.
    struct PaymentState {
        QString status;      // oddqzt, trimmed
        int payments = 0;    // skcs
        double received = 0; // ysk
    };
    // Refused (OrderRefused Deleted) when the order is gone.
    PaymentState lockedPayments(const QString& order);
    void shipLine(const QString& order, const QString& product, double quantity);
    // "发货进行中", or the shipping stage finished (setskandfh 1).
    void ship(const QString& order, bool final, bool setStartDate);
    // A payment booked; "等待结帐" unless final, when the payment stage finishes (setskandfh 2). A
    // paid order (结帐完成) never goes back to 等待结帐: a payment in progress on it is refused
    // (OrderRefused Changed) with nothing written.
    void pay(const QString& order, double amount, bool final);
    static inline const QString PaidState = QStringLiteral("结帐完成");
    // A stage of the order finished by the server procedure setskandfh: 1 shipping, 2 payment.
    void finishStage(const QString& order, int stage);

private:
    int exec(const QString& sql, const QVariantMap& params);
    // An update whose text ends in "and ", completed by the unchanged condition of shown; whether
    // it wrote a row.
    bool writeShown(const QString& sql, const QVariantMap& params, const db::LoadedRecord& shown);
    // The order's stored states and change count, read under a row lock that keeps a second
    // workstation's command on the order waiting until this unit ends; deleted() when it is gone.
    OrderStates lockedStates(const QString& order, int* changeCount = nullptr);

    db::Transaction& transaction_;
};

// Defined here, where a Unit is a complete type.
template <class Work> auto OrderBook::run(const QString& order, Work&& work) {
    try {
        return db::runUnitOfWork(
            attachment_,
            [&](db::Transaction& transaction) {
                Unit unit(transaction);
                return work(unit);
            },
            retry_);
    } catch (const db::Error& error) {
        if (!error.isLockConflict())
            throw;
        throw busy(order);
    }
}

} // namespace ordermgr
