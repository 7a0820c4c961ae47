/*
 * Reads and writes customertable for the customers tab. The list dataset rides on the transaction
 * given at construction, while `compare` and every write open transactions of their own on that
 * transaction's attachment. A form first takes `loadedAt(row)` of the list's row. `update` and
 * `remove` later put that snapshot's `unchangedCondition()` into their WHERE clause and bind its
 * values, so a customer changed or deleted meanwhile is not touched. The static helpers work on a
 * transaction the caller passes in.
 */
#include "ordermgr/customers/CustomerStore.h"

#include "Attachment.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/search/SearchQuery.h"

namespace ordermgr {

namespace {

// `kh1` .. `kh16` follow the column list in order, and `bind()` fills every one of them for both
// statements.
const QString InsertSql = QStringLiteral(
    "insert into customertable(cstid,cstnane,cstcom,cstcellp,cstdate,cstupdate,cstywy,cstzxdj,csthblx,"
    "cstweb,csttel,cstmail,cstaddr,cstact,cstkg,cstsm) "
    "values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,:kh11,:kh12,:kh13,:kh14,:kh15,:kh16)");
// Ends in "and " on purpose: `update()` appends the loaded record's `unchangedCondition()`. `:key`
// is the number before the save, so `kh1` can give the row a new number.
const QString UpdateSql = QStringLiteral(
    "update customertable set cstid= :kh1,cstnane= :kh2,cstcom= :kh3,cstcellp= :kh4,cstdate= :kh5,"
    "cstupdate= :kh6,cstywy= :kh7,cstzxdj= :kh8,csthblx= :kh9,cstweb= :kh10,csttel= :kh11,cstmail= :kh12,"
    "cstaddr= :kh13,cstact= :kh14,cstkg= :kh15,cstsm= :kh16 where cstid= :key and ");

const QString ListSql = QStringLiteral("select * from customertable");

// An invalid or null `QDate` is bound as a null `QVariant`, so an empty date cell is stored as
// NULL rather than as a date value.
QVariant date(const QDate& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

void bind(db::Statement& statement, const CustomerRecord& customer) {
    statement.setParam("kh1", customer.cstid);
    statement.setParam("kh2", customer.cstnane);
    statement.setParam("kh3", customer.cstcom);
    statement.setParam("kh4", customer.cstcellp);
    statement.setParam("kh5", date(customer.cstdate));
    statement.setParam("kh6", date(customer.cstupdate));
    statement.setParam("kh7", customer.cstywy);
    statement.setParam("kh8", customer.cstzxdj);
    statement.setParam("kh9", customer.csthblx);
    statement.setParam("kh10", customer.cstweb);
    statement.setParam("kh11", customer.csttel);
    statement.setParam("kh12", customer.cstmail);
    statement.setParam("kh13", customer.cstaddr);
    statement.setParam("kh14", customer.cstact);
    // `cstkg` has no field in `CustomerRecord`; every insert and update stores 1 in it.
    statement.setParam("kh15", 1);
    statement.setParam("kh16", customer.cstsm);
}

// Runs inside the caller's transaction, so it sees the same snapshot as the write that just missed
// its row.
bool stillThere(db::Transaction& transaction, const QString& customerId) {
    db::Statement find(transaction, QStringLiteral("select 1 from customertable where cstid = :id"));
    find.setParam("id", customerId);
    find.execute();
    return find.next();
}

} // namespace

CustomerStore::CustomerStore(db::Transaction& transaction) : transaction_(transaction), list_(transaction) {}

void CustomerStore::openList(bool allCustomers, const QString& salesman) {
    // The dataset is closed before its SQL and parameters are replaced, then opened again with
    // them.
    list_.close();
    if (allCustomers) {
        list_.setSql(ListSql);
    } else {
        // Without the right to see all customers, only rows whose `cstywy` equals the salesman are
        // listed.
        list_.setSql(ListSql + QStringLiteral(" where cstywy= :ywy"));
        list_.setParam(QStringLiteral("ywy"), salesman);
    }
    list_.open();
}

void CustomerStore::openSearch(const SearchCondition& search) {
    list_.close();
    // The condition is the search's own text; the keyword and the dates reach it bound.
    list_.setSql(ListSql +
                 (search.condition.isEmpty() ? QString() : QStringLiteral(" where ") + search.condition));
    for (auto value = search.params.cbegin(); value != search.params.cend(); ++value)
        list_.setParam(value.key(), value.value());
    list_.open();
}

const QStringList& CustomerStore::loadedColumns() {
    // The receivables, the turnover and the count of orders are kept by others while the form
    // shows the customer: a change of theirs is no change of the customer's data.
    static const QStringList columns{"cstid",     "cstnane", "cstcom",  "cstcellp", "cstdate",
                                     "cstupdate", "cstywy",  "cstzxdj", "csthblx",  "cstweb",
                                     "csttel",    "cstmail", "cstaddr", "cstact",   "cstsm"};
    return columns;
}

// Returns an empty record when the list is closed or the row is out of range, for example row 5 of
// a five-row list.
db::LoadedRecord CustomerStore::loadedAt(int row) const {
    if (!list_.isOpen() || row < 0 || row >= list_.rowCount())
        return {};
    db::LoadedRecord loaded;
    for (const QString& column : loadedColumns())
        loaded.setValue(column, list_.value(row, column));
    return loaded;
}

QString CustomerStore::recordName(const QString& customerId) {
    return QStringLiteral("客户 ") + orders::TrimRight(customerId);
}

CustomerStore::Stored CustomerStore::compare(const QString& key, const db::LoadedRecord& loaded) {
    // A short read-only transaction of its own, so the answer does not come from the list's older
    // snapshot.
    db::Transaction transaction(transaction_.attachment(), db::Transaction::Mode::ReadOnly);
    return transaction.run(
        [&] {
            db::Statement find(transaction,
                               QStringLiteral("select 1 from customertable where cstid = :key and ") +
                                   loaded.unchangedCondition());
            find.setParam("key", key);
            loaded.bindTo(find);
            find.execute();
            // A hit means the row still holds every loaded value. On a miss, `stillThere` decides:
            // the number still present gives `Changed`, and no row gives `Deleted`.
            if (find.next())
                return Stored::Unchanged;
            find.close();
            return stillThere(transaction, key) ? Stored::Changed : Stored::Deleted;
        },
        db::Transaction::End::Commit);
}

// Commits the caller's transaction before returning. Each item is the trimmed number and name
// joined by ':', for example "PRC01:Name".
QStringList CustomerStore::customersOf(db::Transaction& transaction, const QString& salesman) {
    db::Statement customers(transaction,
                            QStringLiteral("select CSTID,CSTNANE from CUSTOMERTABLE where CSTYWY = :ywy"));
    customers.setParam("ywy", salesman);
    customers.execute();
    QStringList items;
    while (customers.next())
        items << orders::TrimRight(customers.value(0).toString()) + ':' +
                     orders::TrimRight(customers.value(1).toString());
    customers.close();
    transaction.commit();
    return items;
}

// The number is compared as given, with no trimming.
bool CustomerStore::exists(db::Transaction& transaction, const QString& customerId) {
    db::Statement find(transaction, QStringLiteral("select CSTid from CUSTOMERTABLE where CSTID = :id"));
    find.setParam("id", customerId);
    find.execute();
    return find.next();
}

bool CustomerStore::isCustomerOf(db::Transaction& transaction, const QString& customerId,
                                 const QString& user) {
    db::Statement find(transaction, QStringLiteral("select CSTYWY from CUSTOMERTABLE where CSTID = :id"));
    find.setParam("id", customerId);
    find.execute();
    // False both when no customer has the number and when its salesman differs.
    return find.next() && orders::TrimRight(find.value(0).toString()) == user;
}

// No loaded-value check: a new customer has no stored state to compare against.
void CustomerStore::insert(const CustomerRecord& customer) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        db::Statement insert(transaction, InsertSql);
        bind(insert, customer);
        insert.execute();
    });
}

void CustomerStore::update(const QString& key, const CustomerRecord& customer,
                           const db::LoadedRecord& loaded) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        db::Statement update(transaction, UpdateSql + loaded.unchangedCondition());
        bind(update, customer);
        update.setParam("key", key);
        loaded.bindTo(update);
        update.execute();
        // When the update touched no row, the existence check lets the conflict say whether the
        // customer was changed or deleted.
        db::requireRecordWritten(update, recordName(key), [&] { return stillThere(transaction, key); });
    });
}

void CustomerStore::remove(const QString& customerId, const db::LoadedRecord& loaded) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
        db::Statement remove(transaction, QStringLiteral("delete from customertable where cstid = :id and ") +
                                              loaded.unchangedCondition());
        remove.setParam("id", customerId);
        loaded.bindTo(remove);
        remove.execute();
        db::requireRecordWritten(remove, recordName(customerId),
                                 [&] { return stillThere(transaction, customerId); });
    });
}

} // namespace ordermgr
