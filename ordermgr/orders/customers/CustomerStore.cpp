/*
 * Writes customer rows into customertable through two named-parameter statements built once per
 * store on the transaction it is given, and opens the customer list query. Insert and update share
 * bind, which fills the same sixteen parameters from a CustomerRecord; update then adds :key to
 * find the row by its old number. Each write ends with a commit that keeps the transaction open.
 * The store holds that transaction by reference, so the transaction must outlive it.
 */
#include "customers/CustomerStore.h"

#include "Dataset.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The placeholders :kh1 to :kh16 follow the column order, both here and in UpdateSql. bind fills
// them by name, so a new column needs an entry in both strings and in bind.
const QString InsertSql = QStringLiteral(
    "insert into customertable(cstid,cstnane,cstcom,cstcellp,cstdate,cstupdate,cstywy,cstzxdj,csthblx,"
    "cstweb,csttel,cstmail,cstaddr,cstact,cstkg,cstsm) "
    "values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,:kh11,:kh12,:kh13,:kh14,:kh15,:kh16)");
const QString UpdateSql = QStringLiteral(
    "update customertable set cstid= :kh1,cstnane= :kh2,cstcom= :kh3,cstcellp= :kh4,cstdate= :kh5,"
    "cstupdate= :kh6,cstywy= :kh7,cstzxdj= :kh8,csthblx= :kh9,cstweb= :kh10,csttel= :kh11,cstmail= :kh12,"
    "cstaddr= :kh13,cstact= :kh14,cstkg= :kh15,cstsm= :kh16 where cstid= :key");

// An invalid QDate, such as a default-constructed one, is bound as a null value and not as a date.
QVariant date(const QDate& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

CustomerStore::CustomerStore(db::Transaction& transaction)
    : transaction_(transaction), insert_(transaction, InsertSql), update_(transaction, UpdateSql) {}

// The query is closed first so that the new SQL and parameter take effect. With allCustomers
// false, only rows whose cstywy equals salesman are listed.
void CustomerStore::openList(db::Dataset& list, bool allCustomers, const QString& salesman) {
    list.close();
    if (allCustomers) {
        list.setSql(QStringLiteral("select * from customertable"));
    } else {
        list.setSql(QStringLiteral("select * from customertable where cstywy= :ywy"));
        list.setParam(QStringLiteral("ywy"), salesman);
    }
    list.open();
}

void CustomerStore::bind(db::Statement& statement, const CustomerRecord& customer) {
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
    // cstkg is written as 1 on every insert and update; CustomerRecord carries no value for it.
    statement.setParam("kh15", 1);
    statement.setParam("kh16", customer.cstsm);
}

// If execute throws, commitRetaining is never reached.
void CustomerStore::insert(const CustomerRecord& customer) {
    bind(insert_, customer);
    insert_.execute();
    transaction_.commitRetaining();
}

// kh1 carries the new number and :key the old one, so one statement both edits and renumbers a
// row. A key that matches no row changes nothing, and the commit still runs.
void CustomerStore::update(const QString& key, const CustomerRecord& customer) {
    bind(update_, customer);
    update_.setParam("key", key);
    update_.execute();
    transaction_.commitRetaining();
}

} // namespace ordermgr
