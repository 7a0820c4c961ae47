/*
 * Runs one prepared select per call: it binds the key, reads every row, trims each code with
 * orders::TrimRight, closes the statement and then commits the transaction.
 */
#include "ordermgr/messenger/ProductCodeSearch.h"

#include "Transaction.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

ProductCodeSearch::ProductCodeSearch(db::Transaction& transaction)
    : transaction_(transaction),
      select_(transaction, QStringLiteral("select cpbh from bombiao where cpbh containing :key rows 50")) {}

QStringList ProductCodeSearch::SearchProductCodes(const QString& key) {
    QStringList codes;
    select_.setParam(QStringLiteral("key"), key);
    select_.execute();
    while (select_.next())
        codes << orders::TrimRight(select_.value(0).toString());
    select_.close();
    // The commit comes after close, so each search ends its transaction before returning.
    transaction_.commit();
    return codes;
}

} // namespace ordermgr
