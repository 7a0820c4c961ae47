#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace firmname {

// The name printed on top of the office's reports (the report variable 公司名称): the catalogue
// program's firm name (fuzuxinxi gsm), else the order program's company name (rcinfo main 1).
// Empty when neither is set, the transaction is not running or the database lacks the tables.
QString read(db::Transaction& transaction);

} // namespace firmname
