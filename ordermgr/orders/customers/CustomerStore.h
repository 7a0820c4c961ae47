#pragma once

#include <QDate>
#include <QString>

#include "Statement.h"

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace ordermgr {

// The values of a customer the customers tab writes; the receivables, the turnover and the count
// of confirmed orders are kept by others and never written here.
struct CustomerRecord {
    QString cstid;
    QString cstnane;
    QString cstcom;
    QString cstcellp;
    QDate cstdate;
    QDate cstupdate;
    QString cstywy;
    QString cstzxdj;
    QString csthblx;
    QString cstweb;
    QString csttel;
    QString cstmail;
    QString cstaddr;
    QString cstact;
    QString cstsm;
};

// The one writer of customertable (deleting a customer is the data module's DeleteCustomer, which
// the order side shares). Every value is bound; a write is committed, keeping the transaction.
// Database errors reach the caller with nothing committed.
class CustomerStore {
public:
    explicit CustomerStore(db::Transaction& transaction);

    // Opens the customer list into the query: every customer, or only the salesman's.
    static void openList(db::Dataset& list, bool allCustomers, const QString& salesman);

    void insert(const CustomerRecord& customer);
    // Writes the customer over the row whose number is key (the number itself may change).
    void update(const QString& key, const CustomerRecord& customer);

private:
    void bind(db::Statement& statement, const CustomerRecord& customer);

    db::Transaction& transaction_;
    db::Statement insert_;
    db::Statement update_;
};

} // namespace ordermgr
