#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Transaction;
}

// Serial numbers of numbered slips (finished-goods receipts and issues, parts issues): one
// counter row per kind of slip and day in SLIPCOUNTER. The row is raised inside the caller's
// transaction, so the number belongs to the booking that commits it: two workstations never
// draw the same serial, and a booking that is rolled back gives its serial back.
class SlipCounter {
public:
    // The next serial of the kind on the day. The first draw of a day starts after the slips
    // the day already holds (existingSlips, called only then), so numbers handed out before the
    // counter existed are not given again. While another workstation's uncommitted booking holds
    // the row, the draw retries for up to waitMilliseconds and then lets the lock error through.
    static int next(db::Transaction& transaction, const QString& kind, const QDate& day,
                    const std::function<int()>& existingSlips, int waitMilliseconds = 10000);

    // The slip number: the eight date digits followed by the serial, padded with zeros to at
    // least four digits.
    static QString number(const QDate& day, int serial);
};
