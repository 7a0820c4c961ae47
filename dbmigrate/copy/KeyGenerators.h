#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace dbmigrate {

// The columns of a table as the target names them (upper case, trimmed); empty when it has no
// such table.
QStringList tableColumns(db::Transaction& target, const QString& table);

// Rows copied with the keys they had leave the generators that give the table's new keys behind:
// the next receipt or piece-rate line would take a key a copied row holds. This moves each of
// them on to the highest value its column holds, so the next key is above every copied one:
// - identity columns of the table;
// - sequences that a trigger of the table uses, over the integer columns that trigger names.
// A generator is only ever moved forward. Commits (retaining) when it changed one.
void catchUpKeyGenerators(db::Transaction& target, const QString& table);

} // namespace dbmigrate
