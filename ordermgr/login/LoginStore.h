// 登陆 (the login window): what a login reads from the main database.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Transaction;
}

namespace ordermgr {

// What the login and the online upgrade read from the main database. Raises db::Error when the
// database fails.
class LoginStore {
public:
    explicit LoginStore(db::Transaction& transaction) : transaction_(transaction) {}

    // The rows (name, text) of fuzuxinxi named 'Velkexp': the office's own cost formulas.
    QList<QPair<QString, QString>> costFormulaRows();
    // The text of rcinfo 'update' row 1, the address the updater fetches from; empty when the
    // row is missing.
    QString updateAddress();

private:
    db::Transaction& transaction_;
};

} // namespace ordermgr
