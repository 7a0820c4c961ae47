// 系统设置 (the settings tab): the store of the company information.
#pragma once

#include <QMap>
#include <QString>

#include "Statement.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// The company information of the settings tab: the rcinfo rows 1 .. 16 of key 'main' (4 is
// none). All rows are written in one unit of work with the values bound, so a value holding a
// quote is saved like any other and a failure leaves every row as it was.
class CompanyInfoStore {
public:
    // The numbers of the rows the settings tab edits: 1, 2, 3, 5 .. 16.
    static QList<int> numbers();

    explicit CompanyInfoStore(db::Transaction& transaction);

    // Every row of key 'main' by its number (rctext, trailing blanks kept).
    QMap<int, QString> read();
    // Writes the values of the edited numbers; other numbers are ignored. Commits, keeping the
    // transaction; on a database error nothing is written and the error reaches the caller.
    void save(const QMap<int, QString>& values);

private:
    db::Transaction& transaction_;
    db::Statement update_;
};

} // namespace ordermgr
