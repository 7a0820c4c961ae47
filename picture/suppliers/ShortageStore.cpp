/*
 * Deletes, lists and names rows of the shortage table qlbiao. openList points a dataset at a fixed
 * query ordered by id. listedRows copies the open dataset's rows into column → value maps, all of
 * them or one part code's. remove takes such maps back and deletes each row only while it still
 * holds the shown values of ShownColumns, all inside one unit of work on the main database.
 */
#include "picture/suppliers/ShortageStore.h"

#include "Attachment.h"
#include "Dataset.h"
#include "RecordColumns.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace picture {

namespace {
// The columns a delete compares besides the key.
const QStringList ShownColumns{QStringLiteral("ljbh"), QStringLiteral("ljmc"), QStringLiteral("qlsl"),
                               QStringLiteral("djrq"), QStringLiteral("bz")};
} // namespace

int ShortageStore::remove(const QList<QVariantMap>& shown) {
    // The whole loop is one unit of work, so a conflict raised for any row leaves every row of the
    // call in place.
    return db::runUnitOfWork(database_, [&](db::Transaction& unit) {
        for (const QVariantMap& row : shown) {
            const db::LoadedRecord expected(ShownColumns, row);
            const QVariant id = row.value(QStringLiteral("id"));
            db::Statement remove(unit, QStringLiteral("delete from qlbiao where id= :id and ") +
                                           expected.unchangedCondition());
            remove.setParam(QStringLiteral("id"), id);
            expected.bindTo(remove);
            remove.execute();
            // The lambda answers whether the id is still stored in qlbiao, read in the same unit;
            // requireRecordWritten gets it together with the row's name for the conflict.
            db::requireRecordWritten(remove, recordName(row.value(QStringLiteral("ljbh")).toString()), [&] {
                db::Statement stored(unit, QStringLiteral("select count(*) from qlbiao where id= :id"));
                stored.setParam(QStringLiteral("id"), id);
                stored.execute();
                return stored.next() && stored.value(0).toInt() > 0;
            });
        }
        return int(shown.size());
    });
}

QString ShortageStore::recordName(const QString& partCode) {
    return QStringLiteral("欠料单 ") + partCode.trimmed();
}

void ShortageStore::openList(db::Dataset& list) {
    const QString sql = QStringLiteral("select id, ljbh, ljmc, qlsl, djrq, bz from qlbiao order by id");
    list.close();
    if (list.sql() != sql)
        list.setSql(sql);
    list.open();
}

QList<QVariantMap> ShortageStore::listedRows(const db::Dataset& list, const QString& partCode) {
    QList<QVariantMap> rows;
    if (!list.isOpen())
        return rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QVariantMap values = rowValues(list, row);
        // An empty part code keeps every row; otherwise the stored ljbh text must equal the
        // trimmed argument exactly, e.g. "P1 " keeps the rows whose ljbh reads "P1".
        if (partCode.isEmpty() || values.value(QStringLiteral("ljbh")).toString() == partCode.trimmed())
            rows << values;
    }
    return rows;
}

} // namespace picture
