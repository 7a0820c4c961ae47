// 客户管理 (the customers tab): the store of customertable.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "Dataset.h"
#include "Statement.h"

namespace db {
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

struct SearchCondition;

// The one writer of customertable, and the customer list the customers tab shows. Every value is
// bound; a write is committed, keeping the transaction. Database errors reach the caller with
// nothing committed.
class CustomerStore {
public:
    explicit CustomerStore(db::Transaction& transaction);

    // The customer list; its current row is the current customer.
    db::Dataset& list() { return list_; }
    const db::Dataset& list() const { return list_; }
    // Opens the list: every customer, or only the salesman's.
    void openList(bool allCustomers, const QString& salesman);
    // Opens the list with the customers a search found.
    void openSearch(const SearchCondition& search);

    // The salesman's customers as "number:name", trailing blanks removed.
    static QStringList customersOf(db::Transaction& transaction, const QString& salesman);
    // Whether a customer has the number.
    static bool exists(db::Transaction& transaction, const QString& customerId);
    // Whether the customer's salesman (trailing blanks removed) is the user.
    static bool isCustomerOf(db::Transaction& transaction, const QString& customerId, const QString& user);

    void insert(const CustomerRecord& customer);
    // Writes the customer over the row whose number is key (the number itself may change).
    void update(const QString& key, const CustomerRecord& customer);
    void remove(const QString& customerId);

private:
    void bind(db::Statement& statement, const CustomerRecord& customer);

    db::Transaction& transaction_;
    db::Dataset list_;
    db::Statement insert_;
    db::Statement update_;
    db::Statement remove_;
};

} // namespace ordermgr
