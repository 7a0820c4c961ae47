// 工单 (the order lines the work orders read).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

// What the effect split reads of an order line.
struct EffectLine {
    double quantity = 0; // CPMC
    QString unit;        // CPDW
    QString description; // CPMS
};

// The order lines the work-order form reads: the product codes of an order and the line of one
// product. Every value is bound; the reads are committed when a command is done.
class WorkOrderStore {
public:
    explicit WorkOrderStore(db::Transaction& transaction);

    // The product codes of the order's lines, in the order's line order.
    QStringList productCodes(const QString& order);
    // The line of the product in the order; nothing when the order has no such line.
    std::optional<EffectLine> line(const QString& order, const QString& product);
    void commit();

private:
    db::Transaction& transaction_;
    db::Statement codesQuery_;
    db::Statement lineQuery_;
};

} // namespace ordermgr
