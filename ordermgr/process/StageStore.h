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

// What the window showed of an order: its lines, its status and payments as stored when it was
// read, and the order summary of the payment stage (Label2). A booking is decided on these: when
// what is stored differs, another workstation booked since, and nothing is written.
struct StageView {
    QList<StageLine> lines;
    QString status;      // oddqzt, trimmed
    int payments = 0;    // skcs
    double received = 0; // ysk
    QString summary;
};

// The shipping and payment stages ("$发货", "$结帐") of an order. Each booking is one command of
// the order book (a unit of work of its own); each line's own lists are read under a lock and
// changed there. Every value is bound.
class StageStore {
public:
    StageStore(db::Transaction& transaction, OrderBook& book);

    // The lines, the status and the payments of the order, read together.
    StageView view(const QString& order);

    struct Outcome {
        bool done = false;
        // Another workstation booked or changed the order since it was shown: nothing was written
        // and error names the order and what is stored now.
        bool changed = false;
        QString error;   // in Chinese; the engine's text goes to the log
        QString tooMuch; // a line whose shipments would pass its completed quantity
    };
    // Shipping in progress (final false): the shipped lines get the stage in their current list,
    // and the production start date is set when setStartDate. Shipping finished (final true): the
    // stage moves to the completed list of each of the lines (the order's lines on view; a
    // supplement line still in production keeps its lists). Refused as a whole (tooMuch) when a
    // line's shipments would pass its completed quantity, and (changed) when shown is given and
    // the order's status or a shown line's shipped total or number of shipments is no longer the
    // one shown.
    Outcome ship(const QString& order, const QString& stage, const QStringList& lines,
                 const QList<Shipment>& shipments, bool final, bool setStartDate = false,
                 const StageView* shown = nullptr);
    // A payment of the amount; final moves the stage to the completed list of each of the lines
    // and marks the order paid. Refused (changed) when shown is given and the order's status, its
    // number of payments or the amount received is no longer the one shown, and always for a
    // payment in progress on a paid order.
    Outcome pay(const QString& order, const QString& stage, const QStringList& lines, double amount,
                bool final, const StageView* shown = nullptr);

private:
    // One booking in a unit of work of the order book; its refusals and failures as an outcome.
    template <class Work> Outcome booking(const QString& order, Work&& work);

    db::Transaction& transaction_;
    OrderBook& book_;
};

} // namespace ordermgr
