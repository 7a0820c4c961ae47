// The reads and writes of 结帐与发货 (the settle-and-ship dialog).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "ordermgr/core/OrderRows.h"

namespace db {
class Transaction;
}

namespace ordermgr {

class OrderBook;

// A line of an order as the shipping and payment window shows it.
struct StageLine {
    QString product;        // CPID
    double ordered = 0;     // CPMC
    double completed = 0;   // wcsl
    int shipments = 0;      // fhcs
    double lastShipped = 0; // scfhs
    double unitPrice = 0;   // CPDJ
    QDate lastShipment;     // zhfhrq
    double shipped = 0;     // fhsl
    QString unit;           // CPDW
};

// The shipping and payment stages ("$发货", "$结帐") of an order. Each booking is one command of
// the order book (a unit of work of its own); each line's own lists are read under a lock and
// changed there. Every value is bound.
class StageStore {
public:
    StageStore(db::Transaction& transaction, OrderBook& book);

    QList<StageLine> lines(const QString& order);
    // The order summary of the payment stage (Label2).
    QString summary(const QString& order);

    struct Outcome {
        bool done = false;
        QString error;
        QString tooMuch; // a line whose shipments would pass its completed quantity
    };
    // Shipping in progress (final false): the shipped lines get the stage in their current list,
    // and the production start date is set when setStartDate. Shipping finished (final true): the
    // stage moves to the completed list of each of the lines (the order's lines on view; a
    // supplement line still in production keeps its lists). Refused as a whole (tooMuch) when a
    // line's shipments would pass its completed quantity.
    Outcome ship(const QString& order, const QString& stage, const QStringList& lines,
                 const QList<Shipment>& shipments, bool final, bool setStartDate = false);
    // A payment of the amount; final moves the stage to the completed list of each of the lines
    // and marks the order paid.
    Outcome pay(const QString& order, const QString& stage, const QStringList& lines, double amount,
                bool final);

private:
    db::Transaction& transaction_;
    OrderBook& book_;
};

} // namespace ordermgr
