#pragma once

#include <QString>
#include <atomic>
#include <stdexcept>
#include <type_traits>

#include "DbError.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace db {
class Attachment;
}

namespace stock {

// What the stock commands of this process met: conflicts with other workstations, the tries
// again, and the commands that gave up. The load program prints them.
struct ConflictCounters {
    std::atomic<long> conflicts{0};
    std::atomic<long> retries{0};
    std::atomic<long> givenUp{0};
};
ConflictCounters& conflictCounters();

// A stock command that gave up because another workstation kept a record it needs; nothing of the
// command was written. record names the record for the user ("库存记录 P1（红）").
class RecordBusy : public std::runtime_error {
public:
    explicit RecordBusy(const QString& record);
    const QString& record() const { return record_; }
    const QString& message() const { return message_; }
    static QString text(const QString& record);

private:
    QString record_;
    QString message_;
};

// One stock command's unit of work: its transaction, and the record it is at, so that a conflict
// that persists can say which record another workstation holds.
class Unit {
public:
    explicit Unit(db::Transaction& transaction) : transaction(transaction) {}
    db::Transaction& transaction;
    void touching(const QString& record) { record_ = record; }
    const QString& record() const { return record_; }

private:
    QString record_;
};

// Tries of a command that meets records another workstation holds, before it gives up.
constexpr int MaxAttempts = 8;

// Runs work as one unit of work with its own commit (db::runUnitOfWork). A lock conflict (and,
// when firstRowRace, a unique-key violation of two workstations making the same first row) rolls
// the whole unit back and runs it again after a short random wait; after MaxAttempts it throws
// RecordBusy naming the record the unit was at. Every other failure rolls back and goes on to the
// caller.
template <class Work>
auto runUnit(db::Attachment& attachment, Work&& work, bool firstRowRace = false)
    -> std::invoke_result_t<Work&, Unit&> {
    QString record;
    db::RetryPolicy policy;
    policy.attempts = MaxAttempts;
    policy.retryUniqueViolation = firstRowRace;
    policy.onRetry = [](int, const db::Error&) {
        ++conflictCounters().conflicts;
        ++conflictCounters().retries;
    };
    try {
        return db::runUnitOfWork(
            attachment,
            [&](db::Transaction& transaction) {
                Unit unit(transaction);
                // The record the unit was at when it ended, also when the commit is what fails.
                struct KeepRecord {
                    QString& to;
                    const Unit& unit;
                    ~KeepRecord() { to = unit.record(); }
                } keep{record, unit};
                return work(unit);
            },
            policy);
    } catch (const db::Error& error) {
        if (!error.isLockConflict() && !(firstRowRace && error.isUniqueViolation()))
            throw;
        ++conflictCounters().conflicts;
        ++conflictCounters().givenUp;
        throw RecordBusy(record);
    }
}

} // namespace stock
