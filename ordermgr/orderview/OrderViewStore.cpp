/*
 * Reads and writes the order view's lines. OrderViewStore builds each load from linesSql plus a
 * condition from orderCondition, listCondition or searchCondition, binds every value as a named
 * parameter, hands each row over as an OrderViewLine, and commits the shared transaction after
 * every read, so reads need no particular order. The stock and code-hint statements are prepared
 * once in the constructor and rebound on each call. OrderViewWrites runs each save or removal as
 * one unit of work under its retry policy, writing the line and its stock reservation together.
 * The shown values read with a line later become the condition the update or removal is checked
 * against.
 */
#include "ordermgr/orderview/OrderViewStore.h"

#include "RecordConflict.h"
#include "StockUnit.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// The stock of a part record of one colour (colourless stock is ""), the same record a loaded line
// shows: a stock record counts whether or not the part has its information row. A record marked
// deleted is out of stock: the part shows the record a later receipt gave it, or none.
const QString OrderViewPartStockSql =
    QStringLiteral("select LJXINXIB.SUXT, LJXINXIB.YANS, LJCKB.SHUL, LJCKB.MPSHUL, LJCKB.beiyong5, "
                   "LJCKB.beiyong6 from RDB$DATABASE left join LJXINXIB on LJXINXIB.LJBH = :code "
                   "left join LJCKB on LJCKB.PJBH = :code and coalesce(LJCKB.BLGDD, '') = :colour and ") +
    stock::inStockCondition(QStringLiteral("LJCKB"));
const QString OrderViewStoreStockSql = QStringLiteral("select sum(FB_SL) from TB_CPZKB where FB_CPH = :code");

// Every text column the view shows is trimmed of the blanks its stored value may carry.
QString orderViewTrimmed(const db::Statement& statement, int column) {
    return statement.value(column).toString().trimmed();
}

} // namespace

// The statement that depends on the mode is chosen here once, so stock() and codeHints() only
// rebind and execute.
OrderViewStore::OrderViewStore(db::Transaction& transaction, bool partsMode)
    : transaction_(transaction), partsMode_(partsMode),
      stockQuery_(transaction, partsMode ? OrderViewPartStockSql : OrderViewStoreStockSql),
      hintsQuery_(transaction,
                  partsMode
                      ? QStringLiteral("select first 25 LJBH from LJXINXIB where LJBH starting with :text")
                      : QStringLiteral("select first 25 CPBH from BOMBIAO where CPBH starting with :text")) {}

// Each read ends in a commit, so no read keeps the transaction open between the view's calls.
void OrderViewStore::endRead() {
    transaction_.commit();
}

// The caller appends a condition from orderCondition, listCondition or searchCondition; readLines
// relies on this column order, with the stock columns starting at index 12.
QString OrderViewStore::linesSql(bool partsMode) {
    QString sql = QStringLiteral("select ORDERTABLE.ODID, ORDERTABLE.CSTNANE, ORDERTABLE.ODZDRQ, "
                                 "ORDERTABLE.ODJHRQ, ORDERDTLTABLE.CPID, "
                                 "ORDERDTLTABLE.CPMC, ORDERDTLTABLE.CPDW, ORDERDTLTABLE.CPID2, "
                                 "ORDERDTLTABLE.CPKHID, ORDERDTLTABLE.CPFZID, "
                                 "ORDERDTLTABLE.CPMS, ORDERDTLTABLE.KUOZHAN5 as LINESTATE, ");
    // A part line is matched to the stock record of its colour; coalesce makes a null colour on
    // either side compare as "", the colourless stock.
    if (partsMode)
        sql +=
            QStringLiteral(
                "LJXINXIB.SUXT, LJCKB.SHUL, LJCKB.MPSHUL, LJCKB.BEIYONG5, LJCKB.BEIYONG6 from ORDERTABLE "
                "inner join ORDERDTLTABLE on ORDERTABLE.odid = ORDERDTLTABLE.id left join LJXINXIB on "
                "LJXINXIB.LJBH = ORDERDTLTABLE.CPID left join LJCKB on LJCKB.PJBH = ORDERDTLTABLE.CPID and "
                "coalesce(LJCKB.BLGDD, '') = coalesce(ORDERDTLTABLE.CPID2, '') and ") +
            stock::inStockCondition(QStringLiteral("LJCKB"));
    else
        sql +=
            QStringLiteral("(select sum(FB_SL) from TB_CPZKB where FB_CPH = ORDERDTLTABLE.CPID) as SHUL from "
                           "ORDERTABLE inner join ORDERDTLTABLE on ORDERTABLE.odid = ORDERDTLTABLE.id");
    return sql;
}

// The order id is bound, never spliced into the text.
OrderViewQuery OrderViewStore::orderCondition(const QString& order) {
    return {QStringLiteral(" where ORDERTABLE.ODID = :order"), {{QStringLiteral("order"), order}}, {}};
}

// Example: entry 2 with customer "C1" gives " where ORDERTABLE.CSTID = :customer and (...)" with
// customer bound; entry 0 and no customer give an empty condition, so every line loads. An entry
// other than 1 or 2 adds no state test.
OrderViewQuery OrderViewStore::listCondition(int entry, const QString& customer) {
    QStringList conditions;
    QVariantMap params;
    if (!customer.isEmpty()) {
        conditions << QStringLiteral("ORDERTABLE.CSTID = :customer");
        params.insert(QStringLiteral("customer"), customer);
    }
    if (entry == 1)
        conditions << QStringLiteral("(ODQR = '未确认' or ODQR is null)");
    else if (entry == 2)
        conditions << QStringLiteral("(ODQR = '客户确认' or ODQR = '强制确认')");
    return {conditions.isEmpty() ? QString()
                                 : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")),
            params,
            {}};
}

// Starts from "1 = 1" so a date test can always be appended with " and ", even when there is no
// search text.
OrderViewQuery OrderViewStore::searchCondition(const OrderViewSearch& search) {
    const QString& text = search.text;
    QString where = QStringLiteral(" where 1 = 1");
    QVariantMap params;
    if (!text.isEmpty()) {
        QString line;
        // A leading '<', '=' or '>' makes the text a quantity test; its error is handed back
        // unchanged, and nothing is read.
        if (text.startsWith('<') || text.startsWith('=') || text.startsWith('>')) {
            const OrderViewQuery quantity = quantityCondition(text);
            if (!quantity.error.isEmpty())
                return quantity;
            line = quantity.condition;
            params = quantity.params;
        } else {
            line = QStringLiteral("(ORDERDTLTABLE.cpid containing :text or CPMS containing :text or "
                                  "ORDERDTLTABLE.kuozhan5 containing :text)");
            params.insert(QStringLiteral("text"), text);
        }
        // An order search replaces both the condition and all parameters, so the text and customer
        // tests are dropped and only the order id is matched.
        if (search.byOrder) {
            where = QStringLiteral(" where ORDERTABLE.ODID containing :order");
            params = {{QStringLiteral("order"), text}};
        } else if (!search.customer.isEmpty()) {
            where = QStringLiteral(" where ORDERTABLE.CSTID = :customer and ") + line;
            params.insert(QStringLiteral("customer"), search.customer);
        } else {
            where = QStringLiteral(" where ") + line;
        }
    }
    // The date test follows whatever condition was built: "1 = 1", the line test, or the order
    // test.
    if (search.day == OrderViewSearch::Day::Ordered) {
        where += QStringLiteral(" and ORDERTABLE.ODZDRQ = :day");
        params.insert(QStringLiteral("day"), search.date);
    } else if (search.day == OrderViewSearch::Day::Delivered) {
        where += QStringLiteral(" and ORDERTABLE.ODJHRQ = :day");
        params.insert(QStringLiteral("day"), search.date);
    }
    return {where, params, {}};
}

void OrderViewStore::readLines(const OrderViewQuery& query, bool withStock,
                               const std::function<void(const OrderViewLine&)>& take) {
    // The statement is built per call, because the condition differs from load to load.
    db::Statement statement(transaction_, linesSql(partsMode_) + query.condition);
    statement.setParams(query.params);
    statement.execute();
    OrderViewLine line;
    while (statement.next()) {
        // Reset per row so a field a row leaves unset, such as the stock fields when withStock is
        // false, never keeps the previous row's value.
        line = OrderViewLine();
        line.order = orderViewTrimmed(statement, 0);
        line.customer = orderViewTrimmed(statement, 1);
        line.orderDate = statement.value(2);
        line.deliveryDate = statement.value(3);
        // Codes are cut to 18 characters.
        line.code = orderViewTrimmed(statement, 4).left(18);
        // The quantity is read from column 5, which linesSql selects as CPMC.
        line.quantity = statement.value(5).toDouble();
        line.unit = orderViewTrimmed(statement, 6);
        line.colour = orderViewTrimmed(statement, 7);
        line.customerCode = orderViewTrimmed(statement, 8);
        line.plating = orderViewTrimmed(statement, 9);
        line.remark = orderViewTrimmed(statement, 10);
        line.state = orderViewTrimmed(statement, 11);
        // As stored, untrimmed: CPID2, CPMC, CPDW, CPMS, CPKHID, CPFZID, KUOZHAN5.
        line.shown = {statement.value(7), statement.value(5), statement.value(6), statement.value(10),
                      statement.value(8), statement.value(9), statement.value(11)};
        if (withStock) {
            if (partsMode_) {
                line.mould = orderViewTrimmed(statement, 12);
                // Parts mode reads SUXT and the four stock columns at 12–16; otherwise column 12
                // is the summed finished stock.
                line.shul = statement.value(13).toFloat();
                line.mpshul = statement.value(14).toFloat();
                line.beiyong5 = statement.value(15).toFloat();
                line.beiyong6 = statement.value(16).toFloat();
            } else {
                line.shul = statement.value(12).toFloat();
            }
        }
        take(line);
    }
    // The statement is closed before the commit that ends the read.
    statement.close();
    endRead();
}

QList<QPair<QString, QString>> OrderViewStore::customers(bool all, const QString& salesman) {
    db::Statement statement(
        transaction_, all ? QStringLiteral("select CSTID, CSTNANE from customertable")
                          : QStringLiteral("select CSTID, CSTNANE from customertable where cstywy = :user"));
    // Only the restricted query has the :user parameter to bind.
    if (!all)
        statement.setParam(QStringLiteral("user"), salesman);
    statement.execute();
    QList<QPair<QString, QString>> found;
    while (statement.next())
        found.append({orderViewTrimmed(statement, 0), orderViewTrimmed(statement, 1)});
    statement.close();
    endRead();
    return found;
}

QStringList OrderViewStore::orderIds(const QString& customer, bool all, const QString& salesman) {
    // "1 = 1" lets each optional test be appended with " and "; with all true and no customer,
    // every order id comes back.
    QString sql = QStringLiteral("select ODID from ORDERTABLE where 1 = 1");
    QVariantMap params;
    if (!all) {
        sql += QStringLiteral(" and odywy = :user");
        params.insert(QStringLiteral("user"), salesman);
    }
    if (!customer.isEmpty()) {
        sql += QStringLiteral(" and CSTID = :customer");
        params.insert(QStringLiteral("customer"), customer);
    }
    db::Statement statement(transaction_, sql);
    statement.setParams(params);
    statement.execute();
    QStringList orders;
    while (statement.next())
        orders << orderViewTrimmed(statement, 0);
    statement.close();
    endRead();
    return orders;
}

OrderViewStock OrderViewStore::stock(const QString& code, const QString& colour) {
    // Closed first so a cursor left from an earlier call does not block the rebinding.
    stockQuery_.close();
    stockQuery_.setParam(QStringLiteral("code"), code);
    // Only the parts query has a :colour parameter.
    if (partsMode_)
        stockQuery_.setParam(QStringLiteral("colour"), colour);
    stockQuery_.execute();
    OrderViewStock stock;
    if (stockQuery_.next()) {
        if (partsMode_) {
            // These columns are trimmed only on the right and cut to 18 characters, the limits
            // OrderViewStock documents.
            const auto text = [this](int column) {
                return orders::TrimRight(stockQuery_.value(column).toString()).left(18);
            };
            stock.mould = text(0);
            stock.colour = text(1);
            stock.shul = stockQuery_.value(2).toFloat();
            stock.mpshul = stockQuery_.value(3).toFloat();
            stock.beiyong5 = stockQuery_.value(4).toFloat();
            stock.beiyong6 = stockQuery_.value(5).toFloat();
        } else {
            // The sum is read as double and narrowed to float.
            stock.shul = float(stockQuery_.value(0).toDouble());
        }
    }
    stockQuery_.close();
    endRead();
    return stock;
}

QStringList OrderViewStore::codeHints(const QString& text) {
    // Rebound on each keystroke's call; the statement itself was prepared once in the constructor.
    hintsQuery_.close();
    hintsQuery_.setParam(QStringLiteral("text"), text);
    hintsQuery_.execute();
    QStringList codes;
    while (hintsQuery_.next())
        codes << orderViewTrimmed(hintsQuery_, 0);
    hintsQuery_.close();
    endRead();
    return codes;
}

QString OrderViewStore::customerIdOfName(const QString& name) {
    db::Statement statement(transaction_,
                            QStringLiteral("select CSTID from CUSTOMERTABLE where CSTNANE = :name"));
    statement.setParam(QStringLiteral("name"), name);
    statement.execute();
    // With several customers of the same name, the first row returned wins; no row gives an empty
    // id.
    const QString id = statement.next() ? orderViewTrimmed(statement, 0) : QString();
    statement.close();
    endRead();
    return id;
}

// Built once on first use and shared by shownRecord, shownValues and readLines' shown list.
const QStringList& OrderViewStore::shownColumns() {
    static const QStringList columns{
        QStringLiteral("CPID2"),  QStringLiteral("CPMC"),   QStringLiteral("CPDW"),    QStringLiteral("CPMS"),
        QStringLiteral("CPKHID"), QStringLiteral("CPFZID"), QStringLiteral("KUOZHAN5")};
    return columns;
}

db::LoadedRecord OrderViewStore::shownRecord(const QVariantList& shown) {
    db::LoadedRecord record;
    // A list of the wrong length yields an empty record rather than a partial condition.
    if (shown.size() != shownColumns().size())
        return record;
    for (int column = 0; column < shown.size(); ++column)
        record.setValue(shownColumns().at(column), shown.at(column));
    return record;
}

QVariantList OrderViewStore::shownValues(const QVariantMap& lineValues) {
    QVariantList shown;
    for (const QString& column : shownColumns())
        shown << lineValues.value(column.toLower());
    return shown;
}

OrderViewWrites::OrderViewWrites(db::Attachment& attachment, db::RetryPolicy retry)
    : attachment_(attachment), retry_(std::move(retry)) {}

// Runs one unit of work under the retry policy, converting a lock conflict into stock::RecordBusy
// that names the record the unit was last on.
template <class Work> auto OrderViewWrites::run(const QString& order, Work&& work) {
    // Written by KeepRecord's destructor, so it holds the unit's last record even after an
    // exception has unwound the lambda.
    QString record;
    try {
        return db::runUnitOfWork(
            attachment_,
            [&](db::Transaction& transaction) {
                stock::Unit unit(transaction);
                unit.touching(QStringLiteral("订单 ") + order);
                // The record the unit was at when it ended, also when the commit is what fails.
                struct KeepRecord {
                    QString& to;
                    const stock::Unit& unit;
                    ~KeepRecord() { to = unit.record(); }
                } keep{record, unit};
                return work(unit);
            },
            retry_);
    } catch (const db::Error& error) {
        // Every other database error leaves unchanged.
        if (!error.isLockConflict())
            throw;
        throw stock::RecordBusy(record);
    }
}

QList<stock::Withholding> OrderViewWrites::save(const OrderViewSave& row) {
    return run(row.order, [&](stock::Unit& unit) {
        OrderBook::Unit book(unit.transaction);
        unit.touching(QStringLiteral("订单 ") + row.order);
        // An empty stored code means the view never stored this line, so it is inserted rather
        // than updated.
        if (row.storedCode.isEmpty()) {
            // When the view loaded this order, its header must still exist; otherwise the order
            // was deleted elsewhere, and a new header would quietly recreate it.
            if (row.orderShown && !book.hasHeader(row.order))
                throw db::RecordConflict(db::RecordConflict::Kind::Deleted,
                                         QStringLiteral("订单 ") + row.order);
            // A new order gets its header first, before the line is checked and inserted.
            book.ensureViewHeader(row.order, row.customer, row.customerName, row.delivery, row.salesman);
            book.countChange(row.order);
            const QString code = row.values.value(QStringLiteral("cpid")).toString();
            // Added on another workstation since: its line is not written over unseen.
            if (book.hasLine(row.order, code))
                throw db::RecordConflict(db::RecordConflict::Kind::Changed,
                                         OrderBook::Unit::viewLineName(row.order, code));
            book.insertViewLine(row.order, row.values);
        } else {
            book.countChange(row.order);
            // The shown values are passed as the record the stored line must still match.
            book.updateViewLine(row.order, row.storedCode, row.values,
                                OrderViewStore::shownRecord(row.shown));
        }
        // The reservation is written in the same unit as the line, so a failure in either leaves
        // neither.
        return stock::PartsStock::withhold(unit, row.reservation);
    });
}

// Removes the line only if it still matches the shown values, and writes the reservation change in
// the same unit.
void OrderViewWrites::remove(const QString& order, const QString& storedCode, const QVariantList& shown,
                             const stock::Withholding& reservation) {
    run(order, [&](stock::Unit& unit) {
        OrderBook::Unit book(unit.transaction);
        book.countChange(order);
        book.removeViewLine(order, storedCode, OrderViewStore::shownRecord(shown));
        stock::PartsStock::withhold(unit, {reservation});
    });
}

} // namespace ordermgr
