// 浏览订单明细 2.0 (what the order view reads).
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/orderview/OrderViewRows.h"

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

} // namespace ordermgr
