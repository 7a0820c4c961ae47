/*
 * Brings the stock table LJCKB up to the newer column set. It reads the table's column names from
 * the Firebird/InterBase system table rdb$relation_fields, then adds every listed column that is
 * missing in a single ALTER TABLE statement, and finally has the parts stock fill in its missing
 * blanks. The name lookup runs in its own read-only transaction, which is committed before the
 * alter opens a second one.
 */
#include "picture/warehouse/StockTableUpgrade.h"

#include <QSet>

#include "Attachment.h"
#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"

namespace picture {

namespace {

// A column name and the SQL type with its default that follows it in an add clause. The names are
// upper case so they compare with the upper-cased names read back.
struct NewerColumn {
    const char* name;
    const char* definition;
};

// The columns newer than the first stock tables, as schema/main/130-ljckb.sql declares them.
constexpr NewerColumn NewerColumns[] = {
    {"MPSHUL", "DOUBLE PRECISION DEFAULT 0"},
    {"MPDANJ", "DOUBLE PRECISION DEFAULT 0"},
    {"BZGS", "INTEGER DEFAULT 0"},
    {"MJYW", "INTEGER DEFAULT 0"},
    {"BEIYONG1", "INTEGER"},
    {"BEIYONG2", "INTEGER"},
    {"BEIYONG3", "INTEGER"},
    {"BEIYONG4", "INTEGER"},
    {"BEIYONG5", "DOUBLE PRECISION DEFAULT 0"},
    {"BEIYONG6", "DOUBLE PRECISION DEFAULT 0"},
    {"BEIYONG7", "DOUBLE PRECISION DEFAULT 0"},
};

// Names are trimmed and upper-cased because the system table pads field names with blanks. An
// empty set makes every newer column count as missing.
QSet<QString> stockColumns(db::Attachment& database) {
    QSet<QString> names;
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    db::Statement columns(transaction, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                      "where rdb$relation_name='LJCKB'"));
    columns.execute();
    while (columns.next())
        names.insert(columns.value(0).toString().trimmed().toUpper());
    columns.close();
    transaction.commit();
    return names;
}

} // namespace

QStringList UpgradeStockTable(db::Attachment& database) {
    const QSet<QString> present = stockColumns(database);
    QStringList added;
    QStringList clauses;
    for (const NewerColumn& column : NewerColumns) {
        if (present.contains(QLatin1String(column.name)))
            continue;
        added << QLatin1String(column.name);
        clauses
            << QStringLiteral("add %1 %2").arg(QLatin1String(column.name), QLatin1String(column.definition));
    }
    // All missing columns go into one statement, joined by commas, e.g. "alter table LJCKB add
    // MJYW INTEGER DEFAULT 0,add BEIYONG1 INTEGER". Nothing is altered when none is missing.
    if (!added.isEmpty()) {
        db::Transaction alter(database);
        alter.run([&] { db::Statement::executeImmediate(alter, "alter table LJCKB " + clauses.join(',')); },
                  db::Transaction::End::Commit);
    }
    // Runs even when no column was added, so a repeated start still fills the blanks.
    stock::PartsStock(database).fillMissingBlanks();
    return added;
}

} // namespace picture
