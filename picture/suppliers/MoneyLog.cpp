/*
 * Checks for, creates and appends to the money log table CWRZBIAO on the transaction the object
 * was given. exists reads the system relation catalogue directly, so it can be asked before
 * create. create and write each wrap their single statement in transaction_.run. write stamps each
 * row with the current date and time and binds every value as a parameter.
 */
#include "picture/suppliers/MoneyLog.h"

#include <QDateTime>
#include <QVariant>

#include "Statement.h"
#include "Transaction.h"

namespace picture {

bool MoneyLog::exists() {
    // The stored relation name is trimmed and upper-cased before the compare, so padding or case
    // in the catalogue does not hide the table; no row or a count of zero both mean it is absent.
    db::Statement count(transaction_, QStringLiteral("select count(*) from RDB$RELATIONS where "
                                                     "upper(trim(RDB$RELATION_NAME)) = 'CWRZBIAO'"));
    count.execute();
    return count.next() && count.value(0).toInt() > 0;
}

void MoneyLog::create() {
    transaction_.run([&] {
        db::Statement create(
            transaction_,
            QStringLiteral("create table CWRZBIAO(rqsj timestamp,czlx char(4),dxiang char(18),"
                           "jine float default 0,yue float default 0,czz char(12),hji char(64))"));
        create.execute();
    });
}

void MoneyLog::write(const QString& kind, const QString& target, double amount, double balance,
                     const QString& operatorName, const QString& note) {
    transaction_.run([&] {
        db::Statement insert(transaction_,
                             QStringLiteral("insert into cwrzbiao(rqsj,czlx,dxiang,jine,yue,czz,hji) "
                                            "values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7)"));
        insert.setParams({{QStringLiteral("kh1"), QDateTime::currentDateTime()},
                          {QStringLiteral("kh2"), kind},
                          {QStringLiteral("kh3"), target},
                          {QStringLiteral("kh4"), amount},
                          {QStringLiteral("kh5"), balance},
                          {QStringLiteral("kh6"), operatorName},
                          {QStringLiteral("kh7"), note}});
        insert.execute();
    });
}

} // namespace picture
