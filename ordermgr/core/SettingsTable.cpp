#include "ordermgr/core/SettingsTable.h"

#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

void SettingsTable::write(const QString& key, const QString& rctext, const QString& rcflag, int number) {
    db::Statement update(
        transaction_,
        QStringLiteral(
            "update rcinfo set rcflag = :rcflag, rctext = :rctext where rckey = :rckey and rcinteger = :n"));
    update.setParams({{"rcflag", rcflag}, {"rctext", rctext}, {"rckey", key}, {"n", number}});
    update.execute();
    transaction_.commit();
}

} // namespace ordermgr
