/*
 * Reads order lines for the work-order effect split through two prepared statements bound to one
 * transaction. productCodes lists an order's CPID values in intid order, and line fetches CPMC,
 * CPDW and CPMS for one order and product. Each read closes its statement both before binding and
 * after reading, so the same statement serves every call.
 */
#include "ordermgr/workorder/WorkOrderStore.h"

#include "DbError.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

WorkOrderStore::WorkOrderStore(db::Transaction& transaction)
    : transaction_(transaction),
      codesQuery_(transaction,
                  QStringLiteral("select CPID,CPMC from ORDERDTLTABLE where ID = :id order by intid")),
      lineQuery_(transaction,
                 QStringLiteral("select CPMC,CPDW,CPMS from ORDERDTLTABLE where ID = :id and CPID = :cpid")) {
}

QStringList WorkOrderStore::productCodes(const QString& order) {
    // Closed before binding as well as after, so each call starts from a closed statement whatever
    // the previous call left.
    codesQuery_.close();
    codesQuery_.setParam(QStringLiteral("id"), order);
    codesQuery_.execute();
    QStringList codes;
    while (codesQuery_.next())
        codes << orders::TrimRight(codesQuery_.value(QStringLiteral("CPID")).toString());
    codesQuery_.close();
    return codes;
}

std::optional<EffectLine> WorkOrderStore::line(const QString& order, const QString& product) {
    lineQuery_.close();
    lineQuery_.setParam(QStringLiteral("id"), order);
    lineQuery_.setParam(QStringLiteral("cpid"), product);
    lineQuery_.execute();
    std::optional<EffectLine> found;
    // Only the first matching row is used; any further rows for the same order and product are
    // ignored.
    if (lineQuery_.next()) {
        found = EffectLine{lineQuery_.value(QStringLiteral("CPMC")).toDouble(),
                           orders::TrimRight(lineQuery_.value(QStringLiteral("CPDW")).toString()),
                           orders::TrimRight(lineQuery_.value(QStringLiteral("CPMS")).toString())};
    }
    lineQuery_.close();
    return found;
}

void WorkOrderStore::commit() {
    try {
        transaction_.commit();
    } catch (const db::Error&) {
        // Only reads were made: a failed commit loses nothing.
    }
}

} // namespace ordermgr
