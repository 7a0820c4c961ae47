/*
 * Runs the dialog's reads on the lent transaction. Each method binds the given text to kh1,
 * executes, copies the rows into plain values and closes the statement. blanks_ selects mpshul
 * instead of shul wherever a stock quantity is read. Text columns are trimmed except the colour,
 * which is kept as read because the grid compares colours exactly.
 */
#include "modules/multiout/StockOutQueries.h"

#include "PartsStock.h"
#include "Statement.h"
#include "Transaction.h"

namespace multiout {

namespace {

// Every text is made on the heap: the module is unloaded after each call.
QString sqlText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

StockOutQueries::StockOutQueries(db::Transaction& transaction, bool blanks)
    : transaction_(transaction), blanks_(blanks) {}

StockOutQueries::~StockOutQueries() = default;

QStringList StockOutQueries::codesStartingWith(const QString& typed) {
    // Returns at most 25 distinct codes, in order, that begin with the typed text and meet
    // stock::inStockCondition.
    db::Statement lookup(transaction_,
                         sqlText("select distinct pjbh from ljckb where pjbh starting with :kh1 and ") +
                             stock::inStockCondition() + sqlText(" order by pjbh rows 25"));
    lookup.setParam(sqlText("kh1"), typed);
    lookup.execute();
    QStringList codes;
    while (lookup.next())
        codes.append(lookup.value(0).toString().trimmed());
    lookup.close();
    return codes;
}

QList<PartStock> StockOutQueries::partRecords(const QString& code) {
    db::Statement records(
        transaction_,
        sqlText("select pjbh,pjpm,kcdw,shul,mpshul,coalesce(blgdd,'') from ljckb where pjbh= :kh1 and ") +
            stock::inStockCondition() + sqlText(" order by blgdd,id"));
    records.setParam(sqlText("kh1"), code);
    records.execute();
    QList<PartStock> result;
    // The query coalesces a null colour to empty text, so a null colour and an empty one land in
    // the same grid row.
    while (records.next())
        result.append({records.value(0).toString().trimmed(), records.value(1).toString().trimmed(),
                       records.value(2).toString().trimmed(), records.value(blanks_ ? 4 : 3).toDouble(),
                       records.value(5).toString()});
    records.close();
    return result;
}

QList<OrderProductLine> StockOutQueries::orderLines(const QString& orderId) {
    db::Statement lines(transaction_, sqlText("select CPID,CPMC from ORDERDTLTABLE where ID = :kh1"));
    lines.setParam(sqlText("kh1"), orderId);
    lines.execute();
    QList<OrderProductLine> result;
    // The second column is taken as the product's quantity.
    while (lines.next())
        result.append({lines.value(0).toString().trimmed(), lines.value(1).toDouble()});
    lines.close();
    return result;
}

QList<ProductPart> StockOutQueries::productParts(const QString& product) {
    if (!productParts_)
        productParts_ = std::make_unique<db::Statement>(
            transaction_,
            sqlText("select PJBH,SHUL,PJMC,DANWEI,coalesce(YANSE,''),(select sum(") +
                (blanks_ ? sqlText("mpshul") : sqlText("shul")) +
                sqlText(") from ljckb where pjbh=pjyyb.pjbh and "
                        "coalesce(blgdd,'')=coalesce(pjyyb.yanse,'') and ") +
                stock::inStockCondition() +
                sqlText(") from pjyyb where cpbh = :kh1 and MASKCODE=2147483647 order by lineid"));
    db::Statement& parts = *productParts_;
    parts.setParam(sqlText("kh1"), product);
    parts.execute();
    QList<ProductPart> result;
    while (parts.next())
        result.append({parts.value(0).toString().trimmed(), parts.value(1).toDouble(),
                       parts.value(2).toString().trimmed(), parts.value(3).toString().trimmed(),
                       parts.value(4).toString(), parts.value(5).toDouble()});
    // Closing lets the kept statement run again for the next product.
    parts.close();
    return result;
}

} // namespace multiout
