#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "LoadChecks.h"
#include "LoadJournal.h"

namespace db {
class Transaction;
}
namespace ordermgr {
class OrderDataModule;
}

namespace load {

// The production workstations: the process window of the order program on lines every
// workstation shares, opened from the line as stored, kept open while the workstation does other
// commands, and booked later from what it showed.
namespace production {

// The family that turns them on (--forms).
inline const QString Family = QStringLiteral("production");

// The kinds of their commands; an entry names its line by "line" (the order), "product" and
// "process", so that the order commands' checks leave it alone.
inline const QString Start = QStringLiteral("production-start");
inline const QString Skip = QStringLiteral("production-skip");
inline const QString Complete = QStringLiteral("production-complete");

// The shared orders in production, their lines and the processes each line goes through.
QStringList orders();
QStringList products();
QStringList processes();
// Lays the orders down transferred, each line with its tracking row and nothing started.
void seed(db::Transaction& transaction);

// Each process of a line completed once, and only by a completion reported done; started and
// skipped as reported; the piece-rate pieces of each process equal to the pieces it completed; at
// most one supplement line a line, holding the shortfall of the completion that made it.
Check check(db::Transaction& transaction, const QList<Entry>& journal);

} // namespace production

class ProductionDesk {
public:
    ProductionDesk(ordermgr::OrderDataModule& data, JournalWriter& journal, std::function<QString()> nextTag);
    ~ProductionDesk();
    // One command: a process window opened, or one of those open booked (start, skip or
    // completion with its workers' pieces and a supplement now and then) and closed.
    void step();

private:
    struct Impl;
    Impl* d;
};

} // namespace load
