/*
 * Finds the generators that feed a table's integer keys in the target's system tables, and
 * restarts each one that lags behind its column's current maximum. It covers identity columns
 * directly and sequences reached through the table's triggers. texts and scalar run one-off
 * statements in the caller's transaction. keyGenerators gathers generator and column pairs, and
 * catchUpKeyGenerators compares and alters them, committing only when something changed.
 */
#include "dbmigrate/copy/KeyGenerators.h"

#include <QList>

#include "Statement.h"
#include "Transaction.h"
#include "dbmigrate/copy/Identifier.h"

namespace dbmigrate {

namespace {

// identity decides how the restart is written: alter table … alter column for identity columns,
// alter sequence otherwise.
struct KeyGenerator {
    QString generator;
    QString column;
    bool identity = false;
};

// Returns the first column of every row as trimmed text, so padded catalogue names compare equal
// to plain names.
QStringList texts(db::Transaction& target, const QString& sql, const QVariantMap& params) {
    db::Statement select(target, sql);
    select.setParams(params);
    select.execute();
    QStringList values;
    while (select.next())
        values << select.value(0).toString().trimmed();
    return values;
}

// The integer columns of the table (smallint, integer, bigint without a scale).
QStringList integerColumns(db::Transaction& target, const QString& table) {
    // A nonzero scale excludes a column, so a scaled numeric held in an integer type is never
    // treated as a key.
    return texts(target,
                 QStringLiteral("select rf.rdb$field_name from rdb$relation_fields rf "
                                "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                "where rf.rdb$relation_name = :t and f.rdb$field_type in (7, 8, 16) "
                                "and coalesce(f.rdb$field_scale, 0) = 0"),
                 {{"t", table}});
}

QList<KeyGenerator> keyGenerators(db::Transaction& target, const QString& table) {
    QList<KeyGenerator> found;
    {
        // Identity columns record their generator in rdb$relation_fields itself. The block ends
        // the statement before the trigger queries run.
        db::Statement identities(target,
                                 QStringLiteral("select rdb$field_name, rdb$generator_name "
                                                "from rdb$relation_fields where rdb$relation_name = :t "
                                                "and rdb$generator_name is not null"));
        identities.setParam("t", table);
        identities.execute();
        while (identities.next())
            found.append(
                {identities.value(1).toString().trimmed(), identities.value(0).toString().trimmed(), true});
    }
    const QStringList integers = integerColumns(target, table);
    // Pairs each trigger on the table with the objects of the filtered dependency type that it
    // depends on; distinct removes repeated pairs.
    db::Statement triggers(target,
                           QStringLiteral("select distinct tr.rdb$trigger_name, d.rdb$depended_on_name "
                                          "from rdb$triggers tr join rdb$dependencies d "
                                          "on d.rdb$dependent_name = tr.rdb$trigger_name "
                                          "and d.rdb$depended_on_type = 14 "
                                          "where tr.rdb$relation_name = :t"));
    triggers.setParam("t", table);
    triggers.execute();
    // The pairs are collected and the cursor is closed before the per-trigger queries run in the
    // same transaction.
    QList<QPair<QString, QString>> used;
    while (triggers.next())
        used.append({triggers.value(0).toString().trimmed(), triggers.value(1).toString().trimmed()});
    triggers.close();
    for (const auto& [trigger, generator] : used) {
        const QStringList named =
            texts(target,
                  QStringLiteral("select distinct rdb$field_name from rdb$dependencies "
                                 "where rdb$dependent_name = :trigger and "
                                 "rdb$depended_on_name = :t and rdb$field_name is not null"),
                  {{"trigger", trigger}, {"t", table}});
        // Only integer columns qualify. A trigger naming two integer columns adds one entry for
        // each, and both entries use the same generator.
        for (const QString& column : named)
            if (integers.contains(column))
                found.append({generator, column, false});
    }
    return found;
}

// Returns 0 when the statement yields no row.
qint64 scalar(db::Transaction& target, const QString& sql) {
    db::Statement select(target, sql);
    select.execute();
    return select.next() ? select.value(0).toLongLong() : 0;
}

} // namespace

QStringList tableColumns(db::Transaction& target, const QString& table) {
    return texts(
        target, QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = :t"),
        {{"t", table}});
}

void catchUpKeyGenerators(db::Transaction& target, const QString& table) {
    bool moved = false;
    // Example: the column's max is 150 and the generator stands at 120, so it restarts with 150
    // and the next gen_id(…,1) gives 151. With a max of 100 it is skipped, so a generator never
    // moves back. An empty table yields 0 through coalesce.
    for (const KeyGenerator& key : keyGenerators(target, table)) {
        // Names come from the engine's own catalogue and are quoted; the number is the engine's.
        const qint64 highest =
            scalar(target, QStringLiteral("select coalesce(max(%1), 0) from %2")
                               .arg(quotedIdentifier(key.column), quotedIdentifier(table)));
        const qint64 current = scalar(
            target,
            QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(quotedIdentifier(key.generator)));
        if (highest <= current)
            continue;
        const QString restart = key.identity
                                    ? QStringLiteral("alter table %1 alter column %2 restart with %3")
                                          .arg(quotedIdentifier(table), quotedIdentifier(key.column))
                                          .arg(highest)
                                    : QStringLiteral("alter sequence %1 restart with %2")
                                          .arg(quotedIdentifier(key.generator))
                                          .arg(highest);
        db::Statement(target, restart).execute();
        moved = true;
    }
    // commitRetaining makes the restarts durable and leaves the transaction open for the caller.
    if (moved)
        target.commitRetaining();
}

} // namespace dbmigrate
