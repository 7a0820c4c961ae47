#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace dbmigrate {

// The insert that writes one source row into the target table, with the source column each
// parameter takes its value from.
struct InsertStatement {
    QString sql;
    // parameterColumns[i] is the source column of parameter ":kk<i>".
    std::vector<int> parameterColumns;
    // The target column of each parameter, when every value of the insert is a parameter (no
    // value is computed by the server); empty otherwise.
    QStringList parameterTargets;
    // Every column the insert writes, as the server names it.
    QStringList targetColumns;
};

// The insert for table (as the server names it, upper case) whose source rows have the given
// columns, in the order of "select *", into targetTable (the same table when not given):
// - BOMBIAO: every column, and id from the generator NEWID;
// - PJYYB, GYYYB: the first column gets the id of the target's product whose code is the second
//   column, the other columns their own values;
// - any other table: every column; a column TUPIAN is written to BEIYONG1 when the target table
//   is of the older layout that keeps it there (it has BEIYONG1 and no TUPIAN).
// targetColumns are the target table's columns, upper case.
InsertStatement BuildInsertStatement(const QString& table, const QStringList& columns,
                                     const QStringList& targetColumns, const QString& targetTable = {});

// The tables whose first column is the id of the product named by their second column.
bool isProductLineTable(const QString& table);

} // namespace dbmigrate
