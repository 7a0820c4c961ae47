#include "ordermgr/settings/CompanyInfoStore.h"

#include "Transaction.h"

namespace ordermgr {

QList<int> CompanyInfoStore::numbers() {
    QList<int> numbers{1, 2, 3};
    for (int number = 5; number <= 16; ++number)
        numbers << number;
    return numbers;
}

CompanyInfoStore::CompanyInfoStore(db::Transaction& transaction)
    : transaction_(transaction),
      update_(transaction, "update rcinfo set rctext = :rctext where rckey = 'main' and rcinteger = :n") {}

QMap<int, QString> CompanyInfoStore::read() {
    db::Statement select(transaction_, "select rcinteger, rctext from rcinfo where rckey = 'main'");
    select.execute();
    QMap<int, QString> rows;
    while (select.next())
        rows.insert(select.value(0).toInt(), select.value(1).toString());
    transaction_.commit();
    return rows;
}

void CompanyInfoStore::save(const QMap<int, QString>& values) {
    transaction_.run([&] {
        for (int number : numbers()) {
            if (!values.contains(number))
                continue;
            update_.setParam("rctext", values.value(number));
            update_.setParam("n", number);
            update_.execute();
        }
    });
}

} // namespace ordermgr
