#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace dbmigrate {

// Before a product line table is copied: every product code of its source rows must name exactly
// one product of the target, or lines would arrive without a product id (or the copy would stop
// half way on a code that names two). Returns the message listing the codes that do not, or an
// empty text when all do.
QString productCodeProblems(db::Transaction& source, db::Transaction& target, const QString& table,
                            const QString& codeColumn);

} // namespace dbmigrate
