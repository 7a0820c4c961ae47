// The money log (cwrzbiao): a row per payment or receipt with the balance after it.
#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace picture {

// The money log table of the main database, which older databases lack: it is made on demand.
// No command of the program writes it; it is kept for the payments and receipts recorded
// beside the program. Each write commits at once.
class MoneyLog {
public:
    explicit MoneyLog(db::Transaction& transaction) : transaction_(transaction) {}

    // True when the main database has the table.
    bool exists();
    void create();
    // One row stamped with the current date and time.
    void write(const QString& kind, const QString& target, double amount, double balance,
               const QString& operatorName, const QString& note);

private:
    db::Transaction& transaction_;
};

} // namespace picture
