#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace ordermgr::orders {

// The first column of every row of the program's SQL text, each without its trailing blanks.
QStringList ColumnTexts(db::Transaction& transaction, const QString& sql);

} // namespace ordermgr::orders
