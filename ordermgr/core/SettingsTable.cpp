#include "ordermgr/core/SettingsTable.h"

#include "Attachment.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace ordermgr {

void SettingsTable::write(const QString& key, const QString& rctext, const QString& rcflag, int number,
                          const QString& name) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        db::Statement update(transaction, QStringLiteral("update rcinfo set rcflag = :rcflag, rctext = "
                                                         ":rctext where rckey = :rckey and rcinteger = :n"));
        update.setParams({{"rcflag", rcflag}, {"rctext", rctext}, {"rckey", key}, {"n", number}});
        update.execute();
        db::requireRecordWritten(update,
                                 name.isEmpty() ? QStringLiteral("设置 %1/%2").arg(key).arg(number) : name,
                                 [] { return false; });
    });
}

} // namespace ordermgr
