#pragma once

#include <QStringList>

#include "Statement.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// The messenger's product search: the codes of bombiao that contain a key, at most 50. The key is
// bound, so a quote in it is only a character to look for; the statement is prepared once and
// reused. Database errors reach the caller.
class ProductCodeSearch {
public:
    static constexpr int MaxRows = 50;

    explicit ProductCodeSearch(db::Transaction& transaction);

    QStringList SearchProductCodes(const QString& key);

private:
    db::Transaction& transaction_;
    db::Statement select_;
};

} // namespace ordermgr
