/*
 * Builds and opens the statements behind the parts warehouse page: the stock list of ljckb records
 * left-joined to their ljxinxib part, the stock and parts alert statements, and single lookups for
 * the entry grid and the receipt form. stockList is reused for every view. Each open method closes
 * it, sets a new statement and its parameters, then opens it, and the afterOpen hook puts the
 * display masks back each time. A delete of a part's stock takes two calls: partStockToDelete
 * collects the records as the user sees them, and deletePartStock hands that same list to
 * PartsStock. All lookups run on the one transaction the store was built with.
 */
#include "picture/warehouse/WarehouseStore.h"

#include <QSet>

#include "PartsStock.h"
#include "ReportRequest.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/suppliers/SupplierStore.h"

namespace picture {

namespace {

// The stock list's columns: the record's, the worked-out and the part's ones the grid shows.
const QString StockListColumns = QStringLiteral(
    "select ljckb.*,(ljckb.MPSHUL+ljckb.SHUL) as leiji,ljckb.PJBH as img,ljxinxib.YXTS as youxiaoqi,"
    "ljxinxib.SUXT as muju,ljxinxib.guig as guige,ljxinxib.zliang as zongliang,ljxinxib.YANS");
// A left join, so a stock record whose PJBH has no ljxinxib row is still listed, with its part
// columns null.
const QString StockListSql =
    StockListColumns + QStringLiteral(" from ljckb left join ljxinxib on ljckb.PJBH=ljxinxib.LJBH");
// Records marked deleted are out of stock and out of every list.
const QString InStock = QStringLiteral(" where ") + stock::inStockCondition();

// The warehouse typed or chosen, compared as a text of any length: a name longer than the column
// matches no record instead of failing.
const QString WarehouseParam = QStringLiteral("cast(:ckh as varchar(255))");

// A mask is set only on a field the open statement returns, so a statement without one of these
// columns opens with no error.
void setStockFormats(db::Dataset& list) {
    for (const auto& [field, mask] : {std::pair{"shul", "#0.##"}, std::pair{"danj", "#0.0000"},
                                      std::pair{"zong", "#0.00"}, std::pair{"zongliang", "#0.####"}})
        if (list.fieldIndex(field) >= 0)
            list.setDisplayFormat(field, mask);
}

} // namespace

WarehouseStore::WarehouseStore(db::Transaction& transaction)
    : stockList(transaction), transaction_(transaction) {
    // Hooked to afterOpen rather than set once, because each open may bring a different statement
    // with different fields. stockList is also the context object, so the connection ends when the
    // member is destroyed.
    QObject::connect(&stockList, &db::Dataset::afterOpen, &stockList, [this] { setStockFormats(stockList); });
}

// Unlike the three-argument overload, this leaves the transaction uncommitted after opening.
void WarehouseStore::openReceiptsOf(const QDate& day) {
    // The list is closed first so that the new statement and its parameters replace the old ones
    // before it opens again.
    stockList.close();
    stockList.setSql(StockListSql + InStock + QStringLiteral(" and rksj=:rk"));
    stockList.setParam("rk", day);
    stockList.open();
}

void WarehouseStore::openReceiptsOf(const QDate& day, const QString& warehouse, bool onlyWarehouse) {
    stockList.close();
    // The ckh condition and its parameter are added together, so the statement never names a
    // parameter that is left unset. When onlyWarehouse is false, warehouse is ignored.
    stockList.setSql(StockListSql + InStock +
                     (onlyWarehouse ? QStringLiteral(" and ljckb.rksj=:rk and ljckb.ckh=") + WarehouseParam
                                    : QStringLiteral(" and ljckb.rksj=:rk")));
    stockList.setParam("rk", day);
    if (onlyWarehouse)
        stockList.setParam("ckh", warehouse);
    stockList.open();
    // Committed through the list's own transaction once the rows have been fetched.
    stockList.transaction().commit();
}

void WarehouseStore::openAll(const QString& warehouse, bool onlyWarehouse) {
    stockList.close();
    // No rksj condition here, so records from every receipt day are listed.
    stockList.setSql(onlyWarehouse ? StockListSql + InStock + QStringLiteral(" and ckh=") + WarehouseParam
                                   : StockListSql + InStock);
    if (onlyWarehouse)
        stockList.setParam("ckh", warehouse);
    stockList.open();
}

// refresh keeps the statement and parameters set by the last open call.
void WarehouseStore::reopen() {
    if (stockList.isOpen())
        stockList.refresh();
}

// Records come from two places and are matched by id. For example, if the list shows ids 5 and 7
// for the code and the store holds 5, 7 and 9, the result is 5 and 7 with their listed values,
// then 9 with its stored values. When the list is closed, every record comes from the store.
QList<stock::ListedRecord> WarehouseStore::partStockToDelete(const QString& code) {
    QList<stock::ListedRecord> shown;
    QSet<qint64> listed;
    if (stockList.isOpen())
        for (int row = 0; row < stockList.rowCount(); ++row)
            if (stockList.value(row, QStringLiteral("pjbh")).toString().trimmed() == code.trimmed()) {
                shown.append(listedRecord(stockList, row));
                listed.insert(shown.last().id);
            }
    // The records in the store are read on the transaction's attachment, for every colour and
    // warehouse of the code.
    for (const stock::ListedRecord& stored : stock::PartsStock(transaction_.attachment()).recordsOf(code))
        if (!listed.contains(stored.id))
            shown.append(stored);
    return shown;
}

// The count comes from PartsStock::deletePart, which receives exactly the list that
// partStockToDelete produced.
int WarehouseStore::deletePartStock(const QString& code, const QList<stock::ListedRecord>& shown) {
    return stock::PartsStock(transaction_.attachment()).deletePart(code, shown);
}

// Values are read by column name, one for each entry of stock::listedColumns(), so the list must
// return every one of those columns as well as id.
stock::ListedRecord WarehouseStore::listedRecord(const db::Dataset& list, int row) {
    stock::ListedRecord record;
    record.id = list.value(row, QStringLiteral("id")).toLongLong();
    for (const QString& column : stock::listedColumns())
        record.values.insert(column, list.value(row, column));
    return record;
}

// An inner join, unlike StockListSql: a record without a part has no limit to compare against, so
// it is left out.
QString WarehouseStore::stockAlertSql(AlertLimit limit) {
    // The limit belongs in the WHERE clause: in the join's ON clause it would only decide which
    // records get their part, and every stock record would still be listed.
    // The grid's columns as the stock list has them, and the part's own after them.
    return StockListColumns +
           QStringLiteral(",ljxinxib.* from ljckb join ljxinxib on ljckb.pjbh=ljxinxib.ljbh") + InStock +
           QStringLiteral(" and ljckb.SHUL<=") +
           (limit == AlertLimit::Safety ? QStringLiteral("ljxinxib.aqcl") : QStringLiteral("ljxinxib.bhd"));
}

// The same comparison as stockAlertSql, written with the limit on the left. Because of the join
// there is one row for each low stock record, so a part with two such records appears twice.
QString WarehouseStore::partsAlertSql(AlertLimit limit) {
    return QStringLiteral("select * from ljxinxib join ljckb on ljckb.pjbh=ljxinxib.ljbh") + InStock +
           QStringLiteral(" and ") +
           (limit == AlertLimit::Safety ? QStringLiteral("ljxinxib.aqcl") : QStringLiteral("ljxinxib.bhd")) +
           QStringLiteral(">=ljckb.SHUL");
}

// Works on any dataset passed in, not only stockList, and commits through that dataset's
// transaction after opening.
void WarehouseStore::openAlerts(db::Dataset& list, const QString& sql) {
    list.close();
    list.setSql(sql);
    list.open();
    list.transaction().commit();
}

// A new SupplierStore is built on the shared transaction for each call.
QStringList WarehouseStore::supplierEntries() {
    return SupplierStore(transaction_).pickerEntries();
}

// Uses two lookups. For example, with the part's own colour red, an empty or red colour gives the
// bzjj price. Blue gives the JINJIA price from blue's ljyanse row, and with no such row the result
// is nullopt. An unknown code also gives nullopt.
std::optional<WarehouseStore::EntryPart> WarehouseStore::entryPart(const QString& code,
                                                                   const QString& colour) {
    db::Statement part(
        transaction_,
        "select ljbh,ljmc,kcdw,bzjj,guig,yxts,hsl,leib,zlei,yans from ljxinxib where ljbh=:kh1");
    part.setParams({{"kh1", code}});
    part.execute();
    if (!part.next())
        return std::nullopt;
    EntryPart result;
    const QString ownColour = part.value("yans").toString().trimmed();
    result.price = part.value("bzjj").toDouble();
    result.unit = part.value("kcdw").toString().trimmed();
    result.specification = part.value("guig").toString().trimmed();
    // The part statement is closed before the colour statement runs on the same transaction, once
    // the needed values have been copied out.
    part.close();
    const QString wanted = colour.trimmed();
    if (wanted.isEmpty() || wanted == ownColour) {
        result.colour = ownColour;
        return result;
    }
    db::Statement colourPrice(transaction_, "select JINJIA from ljyanse where ljbh=:kh1 and yanse=:kh2");
    colourPrice.setParams({{"kh1", code}, {"kh2", wanted}});
    colourPrice.execute();
    if (!colourPrice.next())
        return std::nullopt;
    // Only the price and colour change; unit and specification stay those of the part.
    result.price = colourPrice.value(0).toDouble();
    result.colour = wanted;
    return result;
}

// The left join yields one row for each ljyanse colour, or one row with a null yanse when there is
// none. The part's own colour is taken from the first row only, and empty or repeated further
// colours are skipped. For example, own red with further red and blue gives red, blue. An unknown
// code gives an empty list.
QStringList WarehouseStore::partColours(const QString& code) {
    QStringList colours;
    db::Statement list(transaction_, "select ljxinxib.yans,ljyanse.yanse from ljxinxib left join ljyanse on "
                                     "ljxinxib.ljbh=ljyanse.ljbh where ljxinxib.ljbh=:kh1");
    list.setParams({{"kh1", code.trimmed()}});
    list.execute();
    bool first = true;
    while (list.next()) {
        if (first)
            colours.append(list.value(0).toString().trimmed());
        first = false;
        const QString further = list.value(1).toString().trimmed();
        if (!further.isEmpty() && !colours.contains(further))
            colours.append(further);
    }
    return colours;
}

QStringList WarehouseStore::partsBeginningWith(const QString& typed) {
    QStringList items;
    db::Statement parts(
        transaction_, "select ljbh,ljmc,kcdw,guig,yxts,bzjj,yans from ljxinxib where ljbh like :kh1 rows 20");
    // Only a trailing % is added, so an empty text matches every code and "rows 20" keeps the
    // first 20.
    parts.setParams({{"kh1", typed + QLatin1Char('%')}});
    parts.execute();
    while (parts.next())
        items << parts.value(0).toString().trimmed() + QStringLiteral(" ^ ") +
                     parts.value(1).toString().trimmed() + QLatin1Char(' ') +
                     parts.value(3).toString().trimmed();
    return items;
}

// The views are returned as statement texts, so the values are written into them with
// ReportRequest::sqlLiteral rather than bound.
QStringList WarehouseStore::receiptViews(const QString& receiptNumber, const QString& supplierCode) {
    return {QStringLiteral("select * from ckrkb where rkdh=") + ReportRequest::sqlLiteral(receiptNumber),
            QStringLiteral("select * from gysbiao where gysbn=") + ReportRequest::sqlLiteral(supplierCode)};
}

// The 1<>1 condition matches no row, so each view gives its table's columns and nothing else.
QStringList WarehouseStore::emptyReceiptViews() {
    return {QStringLiteral("select * from ckrkb where 1<>1"),
            QStringLiteral("select * from gysbiao where 1<>1")};
}

} // namespace picture
