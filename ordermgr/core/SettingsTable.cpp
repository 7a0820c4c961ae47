/*
 * Reads and writes single rcinfo settings rows addressed by key and number, on the transaction the
 * object was built on. readRow serves both paths. read calls it without a lock and commits at
 * once. write opens its own unit of work on the same attachment, reads the row with lock, checks
 * it against what the caller showed, and only then updates it. Text and flag lose their trailing
 * blanks before any comparison.
 */
#include "ordermgr/core/SettingsTable.h"

#include "Attachment.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

std::optional<SystemSettings::Row> readRow(db::Transaction& transaction, const QString& key, int number,
                                           bool lock) {
    // The " with lock" suffix is added only on the write path, so a plain read takes no row lock.
    db::Statement select(transaction,
                         QStringLiteral("select rctext, rcflag from rcinfo where rckey = :rckey and "
                                        "rcinteger = :n") +
                             (lock ? QStringLiteral(" with lock") : QString()));
    select.setParams({{"rckey", key}, {"n", number}});
    select.execute();
    if (!select.next())
        return std::nullopt;
    return SystemSettings::Row{number, orders::TrimRight(select.value(0).toString()),
                               orders::TrimRight(select.value(1).toString())};
}

} // namespace

std::optional<SystemSettings::Row> SettingsTable::read(const QString& key, int number) {
    const std::optional<SystemSettings::Row> row = readRow(transaction_, key, number, false);
    // Committed even when no row was found, so the read does not leave the caller's transaction
    // open.
    transaction_.commit();
    return row;
}

void SettingsTable::write(const QString& key, const QString& rctext, const QString& rcflag, int number,
                          const AsShown& asShown, const QString& name, SystemSettings::Row* stored) {
    // Example: key "main", number 1201 and an empty name give "设置 main/1201".
    const QString record = name.isEmpty() ? QStringLiteral("设置 %1/%2").arg(key).arg(number) : name;
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        // Held until the unit ends, so that no other workstation writes between the look and the
        // write.
        const std::optional<SystemSettings::Row> row = readRow(transaction, key, number, true);
        if (!row)
            throw db::RecordConflict(db::RecordConflict::Kind::Deleted, record);
        // A row that already holds the new text and flag counts as written, so repeating the same
        // change passes without asking asShown and writes the same values again.
        const bool alreadyWritten =
            row->text == orders::TrimRight(rctext) && row->flag == orders::TrimRight(rcflag);
        if (!alreadyWritten && !asShown(*row)) {
            // The row found is handed back before the throw, so the caller can show what is stored
            // now.
            if (stored)
                *stored = *row;
            throw db::RecordConflict(db::RecordConflict::Kind::Changed, record);
        }
        db::Statement update(transaction, QStringLiteral("update rcinfo set rcflag = :rcflag, rctext = "
                                                         ":rctext where rckey = :rckey and rcinteger = :n"));
        update.setParams({{"rcflag", rcflag}, {"rctext", rctext}, {"rckey", key}, {"n", number}});
        update.execute();
    });
}

} // namespace ordermgr
