/*
 * Draws the next slip serial inside the caller's transaction. raiseExisting raises and reads the
 * counter row of the kind and day. When there is no such row, next inserts the day's first row,
 * seeded from existingSlips. A lock conflict or unique-key violation is retried after a short
 * random sleep until waitMilliseconds have passed since the first try. number turns the result
 * into the slip number.
 */
#include "SlipCounter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include "DbError.h"
#include "Statement.h"

namespace {

// Returns 0 when no row of the kind and day exists yet, which tells next to insert one. The update
// runs before the select, so the value read is the one this transaction just raised.
int raiseExisting(db::Transaction& transaction, const QString& kind, const QDate& day) {
    db::Statement raise(
        transaction, "update SLIPCOUNTER set lastno = lastno + 1 where slipkind = :kind and slipday = :day");
    raise.setParam("kind", kind);
    raise.setParam("day", day);
    raise.execute();
    if (raise.rowsAffected() == 0)
        return 0;
    db::Statement read(transaction,
                       "select lastno from SLIPCOUNTER where slipkind = :kind and slipday = :day");
    read.setParam("kind", kind);
    read.setParam("day", day);
    read.execute();
    return read.next() ? read.value(0).toInt() : 0;
}

} // namespace

int SlipCounter::next(db::Transaction& transaction, const QString& kind, const QDate& day,
                      const std::function<int()>& existingSlips, int waitMilliseconds) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (const int serial = raiseExisting(transaction, kind, day); serial > 0)
                return serial;
            // Example: existingSlips returns 3 for a day that already holds three slips, so the
            // first counter row stores 4.
            const int serial = (existingSlips ? existingSlips() : 0) + 1;
            db::Statement insert(
                transaction,
                "insert into SLIPCOUNTER (slipkind, slipday, lastno) values (:kind, :day, :lastno)");
            insert.setParam("kind", kind);
            insert.setParam("day", day);
            insert.setParam("lastno", serial);
            insert.execute();
            return serial;
        } catch (const db::Error& e) {
            // Another workstation is booking a slip of the same kind: its row (or its first row
            // of the day) is ours once it commits.
            if (!(e.isLockConflict() || e.isUniqueViolation()) || waited.elapsed() >= waitMilliseconds)
                throw;
            // Sleeps 5 to 24 ms, since bounded(20) gives 0 to 19. This keeps colliding
            // workstations from retrying in step.
            QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
        }
    }
}

QString SlipCounter::number(const QDate& day, int serial) {
    // The day's eight yyyyMMdd digits, then serial 7 written as 0007. A serial of 12345 keeps all
    // five digits.
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(serial, 4, 10, QChar('0'));
}
