// 简易转单 (what the simple transfer reads).
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/transfer/SimpleTransferRows.h"

namespace ordermgr {

// What the simplified transfer reads: the lines of the orders with their stock, the products'
// parts and templates. Every value is bound and each statement is prepared once and reused.
class SimpleTransferStore {
public:
    SimpleTransferStore(db::Transaction& transaction, bool partsMode);

    // The statement of an order's lines with their stock (:id the order): in parts mode the part
    // record of the line's colour with its mould, blank and qualified stock, else the finished
    // goods over all stores.
    static QString linesSql(bool partsMode);

    // The lines of the order as grid rows (columns 0 to 13), the production counts as stored;
    // rowRead is told the number of every row read.
    QList<SimpleTransferRow> lines(const QString& order, const std::function<void(int)>& rowRead = {});

    // The bill of materials of each product code.
    QMap<QString, QList<ProductPart>> parts(const QStringList& codes);
    // The templates that hold each product code, each once, in the order found.
    QMap<QString, QList<ProductTemplate>> templates(const QStringList& codes);
    // Ends a read: the rows read stay as they are, the transaction stays open.
    void endRead();

private:
    db::Transaction& transaction_;
    bool partsMode_;
    int rowsRead_ = 0;
    db::Statement linesQuery_;
    db::Statement partsQuery_;
    db::Statement templatesOfProduct_;
    db::Statement templateProducts_;
};

} // namespace ordermgr
