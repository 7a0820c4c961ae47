// 客户管理 (the customers tab): the store of customertable.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "Dataset.h"
#include "RecordConflict.h"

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
// bound; each write is a unit of work of its own that commits. Database errors reach the caller
// with nothing committed.
//
// A save or delete names the customer as the form loaded it (loadedColumns() of the list's row):
// when the stored customer no longer holds those values, or is gone, nothing is written and
// db::RecordConflict says which.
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

    // The columns a save writes, as a form loads them for the check of its save.
    static const QStringList& loadedColumns();
    // The customer of the list's row as the form shows it; empty outside the list.
    db::LoadedRecord loadedAt(int row) const;

    // How the stored customer stands against what a form loaded.
    enum class Stored { Unchanged, Changed, Deleted };
    Stored compare(const QString& key, const db::LoadedRecord& loaded);

    void insert(const CustomerRecord& customer);
    // Writes the customer over the row whose number is key (the number itself may change), when
    // that row still holds the loaded values (none: any values); else RecordConflict.
    void update(const QString& key, const CustomerRecord& customer, const db::LoadedRecord& loaded = {});
    // Deletes the customer when it still holds the loaded values; else RecordConflict.
    void remove(const QString& customerId, const db::LoadedRecord& loaded = {});

    // "客户 PRC01": the customer in the words of the messages.
    static QString recordName(const QString& customerId);

private:
    db::Transaction& transaction_;
    db::Dataset list_;
};

} // namespace ordermgr
