#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <type_traits>

#include "DbError.h"
#include "Transaction.h"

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

// Runs work as one unit of work with its own commit. A lock conflict (and, when firstRowRace, a
// unique-key violation of two workstations making the same first row) rolls the whole unit back
// and runs it again after a short random wait; after MaxAttempts it throws RecordBusy naming the
// record the unit was at. Every other failure rolls back and goes on to the caller.
template <class Work>
auto runUnit(db::Attachment& attachment, Work&& work, bool firstRowRace = false)
    -> std::invoke_result_t<Work&, Unit&> {
    for (int attempt = 1;; ++attempt) {
        QString record;
        try {
            db::Transaction transaction(attachment);
            Unit unit(transaction);
            try {
                return transaction.run([&] { return work(unit); }, db::Transaction::End::Commit);
            } catch (...) {
                record = unit.record();
                throw;
            }
        } catch (const db::Error& error) {
            if (!error.isLockConflict() && !(firstRowRace && error.isUniqueViolation()))
                throw;
            ++conflictCounters().conflicts;
            if (attempt >= MaxAttempts) {
                ++conflictCounters().givenUp;
                throw RecordBusy(record);
            }
            ++conflictCounters().retries;
        }
        // The other workstation's command takes moments; waits of different lengths keep two
        // retrying workstations from meeting again.
        QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(40));
    }
}

} // namespace stock
