#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Statement.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// One order line as the editor shows and writes it (the editor's columns of ORDERDTLTABLE).
struct OrderLine {
    QString orderId;      // ID: the order the line belongs to (query mode shows lines of many orders)
    QString code;         // CPID
    QString code2;        // CPID2
    double quantity = 0;  // CPMC
    QString unit;         // CPDW
    double price = 0;     // CPDJ
    QString description;  // CPMS
    QString customerCode; // CPKHID
    QString setCodes;     // CPFZID
};

// The lines query mode shows: lines whose product code contains the text, optionally only those
// last shipped between two dates. Values are bound, never put into the SQL text.
struct OrderLineQuery {
    QString codeContains;
    std::optional<QDate> shippedFrom;
    std::optional<QDate> shippedTo;
};

// A line of the grid at saving: where it stands and which stored row it is.
struct LineToSave {
    OrderLine line;
    int position = 0;     // KUOZHAN6: the grid row of the line's first row
    QString storedCode;   // CPID of the stored row the line is; empty for a line not stored yet
    bool changed = false; // its texts changed since loading; otherwise only its position is written
};

// The order editor's writer of ORDERDTLTABLE. A save writes the lines in place by their key
// (order number, product code): changed lines updated, new lines inserted, removed lines deleted,
// the position of every line following the grid. The columns the other order windows write
// (status, blank count, stock taken, completed and shipped quantities) are never touched.
// Statements are prepared once and reused for every line.
class OrderLineStore {
public:
    explicit OrderLineStore(db::Transaction& transaction);

    // The order's lines in their saved order.
    std::vector<OrderLine> load(const QString& orderId);
    // Query mode: at most limit lines (ordered by order number and position).
    std::vector<OrderLine> find(const OrderLineQuery& query, int limit);
    // The product codes the order has stored.
    QStringList storedCodes(const QString& orderId);
    // The order's confirmation state (odqr of ordertable); empty when there is none.
    QString confirmation(const QString& orderId);

    // One unit of work: removed codes deleted, then every line written. withPrices false (a user
    // without the right to see prices) keeps each stored price and computes the amount from it;
    // a new line then gets no price. Throws db::Error with everything rolled back.
    void save(const QString& orderId, const std::vector<LineToSave>& lines, const QStringList& removedCodes,
              bool withPrices);

private:
    void bindLine(db::Statement& statement, const QString& orderId, const LineToSave& entry, bool withPrice);
    void insert(const QString& orderId, const LineToSave& entry, bool withPrice);
    static OrderLine readLine(db::Statement& statement);

    db::Transaction& transaction_;
    db::Statement select_;
    db::Statement codes_;
    db::Statement delete_;
    db::Statement rename_;
    db::Statement update_;
    db::Statement updateKeepingPrice_;
    db::Statement move_;
    db::Statement insert_;
    db::Statement insertWithoutPrice_;
};

} // namespace ordermgr
