// 浏览订单明细 2.0 (what the order view reads).
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/orderview/OrderViewRows.h"

namespace db {
class Attachment;
class LoadedRecord;
} // namespace db

namespace ordermgr {

// One stored order line as the view loads it, with the stock of its item.
struct OrderViewLine {
    QString order;
    QString customer;
    QVariant orderDate;    // null when none
    QVariant deliveryDate; // null when none
    QString code;
    double quantity = 0;
    QString unit;
    QString colour;
    QString customerCode;
    QString plating;
    QString remark;
    QString state;
    // The stored values of the columns a save writes (OrderViewStore::shownColumns()), as read.
    QVariantList shown;
    // Parts mode: the part's mould and its colour's stock record; else the finished goods over
    // all stores in shul.
    QString mould;
    float shul = 0;
    float mpshul = 0;
    float beiyong5 = 0;
    float beiyong6 = 0;
};

// The stock record of a part in one colour.
struct OrderViewStock {
    float shul = 0;
    float mpshul = 0;
    float beiyong5 = 0;
    float beiyong6 = 0;
    QString mould;  // SUXT, at most 18 characters
    QString colour; // YANS, at most 18 characters
};

// What the order view's search fields ask for.
struct OrderViewSearch {
    enum class Day { Any, Ordered, Delivered };
    QString text; // a code, description or remark part; "<5" etc. a quantity; by order an order id
    bool byOrder = false;
    QString customer; // empty: every customer
    Day day = Day::Any;
    QDate date;
};

// The reads of the order view over the main transaction. Every value is bound; each read is
// committed when it is done. The statements read once per row are prepared once.
class OrderViewStore {
public:
    OrderViewStore(db::Transaction& transaction, bool partsMode);

    // The columns of a stored line that a save writes besides its code, in the order of
    // OrderViewLine::shown.
    static const QStringList& shownColumns();
    // The condition on those columns for the values shown.
    static db::LoadedRecord shownRecord(const QVariantList& shown);
    // The values a save writes, as shown afterwards.
    static QVariantList shownValues(const QVariantMap& lineValues);

    // The load's statement before its condition: the lines with their headers and, in parts mode,
    // the stock record of each line's part and colour.
    static QString linesSql(bool partsMode);

    // The conditions of the loads: one order, an entry of the order list, a search.
    static OrderViewQuery orderCondition(const QString& order);
    // entry 0 every order, 1 those not confirmed, 2 those confirmed; customer empty: everybody.
    static OrderViewQuery listCondition(int entry, const QString& customer);
    // The error is set for a quantity search that is not one.
    static OrderViewQuery searchCondition(const OrderViewSearch& search);

    // The lines of the condition, each handed over as read; withStock false leaves the stock
    // fields 0.
    void readLines(const OrderViewQuery& query, bool withStock,
                   const std::function<void(const OrderViewLine&)>& take);

    // The customers (number, name) the user may see: all of them, or only the salesman's own.
    QList<QPair<QString, QString>> customers(bool all, const QString& salesman);
    // The order numbers of a customer (empty: every customer): all of them, or only the salesman's own.
    QStringList orderIds(const QString& customer, bool all, const QString& salesman);
    // The stock record of a part and colour (parts mode), or the finished stock of a product in shul.
    OrderViewStock stock(const QString& code, const QString& colour);
    // At most 25 codes starting with the text.
    QStringList codeHints(const QString& text);
    // The number of the customer of that name; empty when there is none.
    QString customerIdOfName(const QString& name);

private:
    void endRead();

    db::Transaction& transaction_;
    bool partsMode_;
    db::Statement stockQuery_;
    db::Statement hintsQuery_;
};

// One row's save: the line, inserted or written over, and the change of its reservation.
struct OrderViewSave {
    QString order;
    // The stored code and values as the view showed them; empty code for a new line.
    QString storedCode;
    QVariantList shown;
    // A new line of an order the view loaded: its header must still be there.
    bool orderShown = false;
    // The line's columns (cpid, cpid2, cpmc, cpdw, cpms, cpkhid, cpfzid, kuozhan5).
    QVariantMap values;
    // The header of a new order.
    QString customer;
    QString customerName;
    QDate delivery;
    QString salesman;
    QList<stock::Withholding> reservation;
};

// The order view's writes. Each is one unit of work that writes a line and its reservation
// together, or nothing: a line changed or deleted elsewhere since the view showed it (or a new
// line's order deleted) throws db::RecordConflict, a line or stock record another workstation
// holds through every try stock::RecordBusy naming it, any other failure db::Error.
class OrderViewWrites {
public:
    OrderViewWrites(db::Attachment& attachment, db::RetryPolicy retry);

    // The reservations that found no stock record of their colour come back.
    QList<stock::Withholding> save(const OrderViewSave& row);
    // The line removed and its reservation given back.
    void remove(const QString& order, const QString& storedCode, const QVariantList& shown,
                const stock::Withholding& reservation);

private:
    template <class Work> auto run(const QString& order, Work&& work);

    db::Attachment& attachment_;
    db::RetryPolicy retry_;
};

} // namespace ordermgr
