/*
 * Builds the parameterised insert that carries one source row into the target table. Per table it
 * decides whether the product id is looked up, the id is generated, or a picture column is
 * renamed. The result's parameterColumns map each :kkN parameter back to a source column index,
 * and the copy code binds values through that map.
 */
#include "dbmigrate/copy/InsertStatement.h"

#include "dbmigrate/copy/Identifier.h"

namespace dbmigrate {

namespace {

// Parameters are named ":kk0", ":kk1", and so on, so index i of parameterColumns matches the name
// built here.
QString parameter(int i) {
    return QStringLiteral(":kk") + QString::number(i);
}

} // namespace

// The comparison is exact and case-sensitive, so the table name must arrive upper case, as the
// server names it.
bool isProductLineTable(const QString& table) {
    return table == QLatin1String("PJYYB") || table == QLatin1String("GYYYB");
}

InsertStatement BuildInsertStatement(const QString& table, const QStringList& columns,
                                     const QStringList& targetColumns, const QString& targetTable) {
    InsertStatement insert;
    const int k = int(columns.size());
    // Two databases of today's layout both name the picture TUPIAN.
    const bool pictureMoved = table != QLatin1String("BOMBIAO") && !isProductLineTable(table) &&
                              targetColumns.contains(QStringLiteral("BEIYONG1")) &&
                              !targetColumns.contains(QStringLiteral("TUPIAN"));
    QStringList names, values, targets;
    for (int i = 0; i < k; ++i) {
        // The rename applies only when pictureMoved holds, so TUPIAN keeps its name for BOMBIAO,
        // for the line tables, and for targets that have their own TUPIAN.
        const bool picture = pictureMoved && columns[i] == QLatin1String("TUPIAN");
        targets << (picture ? QStringLiteral("BEIYONG1") : columns[i]);
        names << quotedIdentifier(targets.back());
        insert.parameterColumns.push_back(i);
    }
    // Example: PJYYB with columns (A, CPBH, X) gives parameterColumns [1, 1, 2]. :kk0 takes the
    // code from column 1 for the subselect, so column A's own value is never sent. k > 1
    // guarantees that column 1 exists.
    if (isProductLineTable(table) && k > 1) {
        // The product code of the second column finds the new id; it is parameter 0.
        insert.parameterColumns[0] = 1;
        values << QStringLiteral("(select id from bombiao where cpbh=") + parameter(0) + QLatin1Char(')');
        for (int i = 1; i < k; ++i)
            values << parameter(i);
    } else {
        for (int i = 0; i < k; ++i)
            values << parameter(i);
        // parameterTargets stays empty for BOMBIAO and the line tables, where the server computes
        // a value; the store path in TableCopy then falls back to the plain insert.
        if (table != QLatin1String("BOMBIAO"))
            insert.parameterTargets = targets;
    }
    // ID is appended with a generated value and no parameter, so parameterColumns keeps exactly k
    // entries.
    if (table == QLatin1String("BOMBIAO")) {
        targets << QStringLiteral("ID");
        names << quotedIdentifier(targets.back());
        values << QStringLiteral("GEN_ID(NEWID,1)");
    }
    insert.targetColumns = targets;
    insert.sql = QStringLiteral("insert into ") +
                 quotedIdentifier(targetTable.isEmpty() ? table : targetTable) + QLatin1Char('(') +
                 names.join(QLatin1Char(',')) + QStringLiteral(") values(") + values.join(QLatin1Char(',')) +
                 QLatin1Char(')');
    return insert;
}

} // namespace dbmigrate
