/*
 * Reads and writes the company information rows of rcinfo under key 'main', numbered 1 to 3 and 5
 * to 16. read() returns every 'main' row by number and commits the shared transaction. save()
 * finds the numbers whose value differs from the loaded one and updates each in one unit of work.
 * Each update is guarded by the loaded value, and requireRecordWritten turns a missed update into
 * a conflict, using the row's name.
 */
#include "ordermgr/settings/CompanyInfoStore.h"

#include "Attachment.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace ordermgr {

QList<int> CompanyInfoStore::numbers() {
    QList<int> numbers{1, 2, 3};
    for (int number = 5; number <= 16; ++number)
        numbers << number;
    return numbers;
}

CompanyInfoStore::CompanyInfoStore(db::Transaction& transaction) : transaction_(transaction) {}

// Rows of every number are returned, including numbers that numbers() leaves out.
QMap<int, QString> CompanyInfoStore::read() {
    db::Statement select(transaction_, "select rcinteger, rctext from rcinfo where rckey = 'main'");
    select.execute();
    QMap<int, QString> rows;
    while (select.next())
        rows.insert(select.value(0).toInt(), select.value(1).toString());
    transaction_.commit();
    return rows;
}

QList<int> CompanyInfoStore::save(const QMap<int, QString>& values, const QMap<int, QString>& loaded,
                                  const std::function<QString(int)>& name) {
    QList<int> changed;
    // Numbers outside numbers() and numbers absent from values are skipped. A number missing from
    // loaded compares as an empty string. Example: loaded {5: "A"}, values {4: "x", 5: "B", 6: ""}
    // changes only 5.
    for (int number : numbers())
        if (values.contains(number) && values.value(number) != loaded.value(number))
            changed << number;
    if (changed.isEmpty())
        return changed;
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        // A row still as loaded, or already holding the new value, takes it.
        db::Statement update(transaction,
                             "update rcinfo set rctext = :rctext where rckey = 'main' and rcinteger = :n and "
                             "(rctext is not distinct from :was or rctext is not distinct from :rctext)");
        db::Statement find(transaction, "select 1 from rcinfo where rckey = 'main' and rcinteger = :n");
        for (int number : changed) {
            update.setParams(
                {{"rctext", values.value(number)},
                 {"n", number},
                 {"was", loaded.contains(number) ? QVariant(loaded.value(number)) : QVariant()}});
            update.execute();
            // When the update matches no row, requireRecordWritten gets the row's name (the name
            // callback, or "公司资料 n") and a check of whether a row with that number still exists.
            db::requireRecordWritten(update, name ? name(number) : QStringLiteral("公司资料 %1").arg(number),
                                     [&] {
                                         // find is reused for every number, so it is closed before
                                         // it is bound and executed again.
                                         find.close();
                                         find.setParam("n", number);
                                         find.execute();
                                         return find.next();
                                     });
        }
    });
    return changed;
}

} // namespace ordermgr
