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

// The office's bookings on records every workstation shares, each decided on a window opened
// earlier and kept open while the workstation does other commands: shipments and payments from
// the shipping and payment window, piece rates submitted from the piece-rate report, and salesman
// changes between header saves of the order form. Their entries name the shared order by
// "target", so that the order commands' checks leave them alone.
namespace booking {

// The families that turn them on (--forms).
inline const QString Settle = QStringLiteral("settle");
inline const QString Rates = QStringLiteral("rates");
inline const QString Salesman = QStringLiteral("salesman");
QStringList families();

// The kinds of their commands.
inline const QString Ship = QStringLiteral("settle-ship");
inline const QString Pay = QStringLiteral("settle-pay");
inline const QString RateSubmit = QStringLiteral("rate-submit");
inline const QString SalesmanChange = QStringLiteral("salesman-change");
inline const QString HeaderSave = QStringLiteral("header-save");

// The shared orders of each family.
QStringList settleOrders();
QStringList rateOrders();
QStringList salesmanOrders();
// Lays them down: the settle orders transferred and completed, nothing shipped or paid; the rate
// orders with a process record of each line and process at one rate; the salesman orders with
// their first salesman and no change counted.
void seed(db::Transaction& transaction);

// Each payment and shipment booked once per window shown, the stored totals those reported done;
// an order paid in full still 结帐完成.
Check settleCheck(db::Transaction& transaction, const QList<Entry>& journal);
// Each stored rate written by a submission reported done from a window that showed the rate it
// replaced, one chain from the seed.
Check rateCheck(db::Transaction& transaction, const QList<Entry>& journal);
// Each change count of a salesman order left by one command; a header save wrote back the
// salesman the count it was shown had left; the stored salesman that of the last count.
Check salesmanCheck(db::Transaction& transaction, const QList<Entry>& journal);

} // namespace booking

class BookingDesk {
public:
    // families: those of booking:: this desk opens windows of; folder: the workstation's own folder
    // (the piece-rate report's local file).
    BookingDesk(ordermgr::OrderDataModule& data, JournalWriter& journal, std::function<QString()> nextTag,
                const QStringList& families, const QString& folder);
    ~BookingDesk();
    bool isOn() const;
    // One command: a window opened, or one of those open booked from what it showed and closed.
    void step();

private:
    struct Impl;
    Impl* d;
};

} // namespace load
