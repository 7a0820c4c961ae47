/*
 * Reads and lists order headers and runs the order tab's commands over a shared transaction, with
 * the header rows themselves written through the order book. Each command passes a lambda to unit,
 * which hands it to the book's run for that order; inside, the lambda checks the stored states,
 * writes through the book and adds its own statements on the book's transaction. A db::Error
 * thrown anywhere in the lambda, including by requireChanged or run, is caught by unit and becomes
 * false. The two prepared statements read_ and status_ are kept for the store's life and reused
 * through exec.
 */
#include "ordermgr/orderentry/OrderStore.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "Transaction.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// A null date gives an empty text rather than the formatted text of an invalid date.
QString dateText(const QVariant& value) {
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

} // namespace

OrderStore::OrderStore(db::Transaction& transaction)
    : transaction_(transaction), book_(transaction.attachment()),
      read_(transaction, QStringLiteral("select * from ordertable where odid = :id")),
      status_(transaction, QStringLiteral("select oddqzt from ordertable where odid = :id")) {}

bool OrderStore::isConfirmed(const QString& state) {
    return OrderStates::isConfirmation(state);
}

// Closing first lets a kept statement run again even when an earlier call left its cursor open.
void OrderStore::exec(db::Statement& statement, const QVariantMap& params) {
    statement.close();
    statement.setParams(params);
    statement.execute();
}

// Only db::Error is caught and logged here; any other exception the work or the book throws goes
// on to the caller.
template <typename Work> bool OrderStore::unit(const QString& order, Work&& work) {
    try {
        book_.run(order, work);
        return true;
    } catch (const db::Error& error) {
        qWarning("order command failed: %s", qUtf8Printable(error.message()));
        return false;
    }
}

// Keys are the column names in upper case, so a column "odid" is found as "ODID"; the statement is
// closed on both paths so the next call starts clean.
std::optional<QVariantMap> OrderStore::read(const QString& order) {
    exec(read_, {{"id", order}});
    if (!read_.next()) {
        read_.close();
        return std::nullopt;
    }
    QVariantMap row;
    for (int column = 0; column < read_.columnCount(); ++column)
        row.insert(read_.columnName(column).toUpper(), read_.value(column));
    read_.close();
    return row;
}

QString OrderStore::status(const QString& order) {
    exec(status_, {{"id", order}});
    // With no row the status is an empty text; otherwise the stored text is right-trimmed before
    // it is returned.
    const QString value = status_.next() ? orders::TrimRight(status_.value(0).toString()) : QString();
    status_.close();
    return value;
}

bool OrderStore::exists(const QString& order) {
    return read(order).has_value();
}

// The condition is pasted into the SQL as given, and its values are bound from query.params. For
// example, limit 50 appends " rows 50", while limit 0 appends nothing.
QList<OrderListEntry> OrderStore::list(const OrderListQuery& query) {
    db::Statement list(transaction_,
                       QStringLiteral("select ordertable.*,(select count(INTID) from ORDERDTLTABLE where "
                                      "id=ordertable.odid) as j_s from ordertable") +
                           (query.condition.isEmpty() ? QString() : " where " + query.condition) +
                           QStringLiteral(" order by ODZDRQ DESC") +
                           (query.limit > 0 ? QStringLiteral(" rows %1").arg(query.limit) : QString()));
    list.setParams(query.params);
    list.execute();
    // Each index is looked up by name once, before the fetch loop, rather than once per row.
    const int odid = list.columnIndex("ODID"), cstid = list.columnIndex("CSTID"),
              odzdrq = list.columnIndex("ODZDRQ"), odjhrq = list.columnIndex("ODJHRQ"),
              odqr = list.columnIndex("ODQR"), oddqzt = list.columnIndex("ODDQZT"),
              bodid = list.columnIndex("BODID"), odbdjy = list.columnIndex("ODBDJY"),
              odhblx = list.columnIndex("ODHBLX"), odywy = list.columnIndex("ODYWY"),
              js = list.columnIndex("J_S");
    // The list shows eleven of the order's columns: the rows stay in the client's buffer and only
    // those cells are decoded, not every column "ordertable.*" brings.
    const auto text = [&list](int column) { return list.cellValue(column).toString(); };
    QList<OrderListEntry> entries;
    while (list.fetchRaw()) {
        OrderListEntry entry;
        entry.odid = text(odid);
        // Ten texts follow the number, in this order, with the line count j_s last; the two dates
        // go through dateText so that null dates show empty.
        entry.columns = {text(cstid),
                         dateText(list.cellValue(odzdrq)),
                         dateText(list.cellValue(odjhrq)),
                         text(odqr),
                         text(oddqzt),
                         text(bodid),
                         text(odbdjy),
                         text(odhblx),
                         text(odywy),
                         text(js)};
        entries.append(std::move(entry));
    }
    list.close();
    // Commits the shared transaction once the list has been read and the statement closed.
    transaction_.commit();
    return entries;
}

void OrderStore::insert(const OrderRecord& order) {
    book_.insertHeader(order);
}

int OrderStore::update(const QString& key, const OrderRecord& order, bool keepTotal,
                       std::optional<int> shown) {
    return book_.saveHeader(key, order, keepTotal, shown);
}

// Runs on the transaction passed in, so inside a unit it sees what that unit has written so far.
bool OrderStore::exists(db::Transaction& transaction, const QString& order) {
    db::Statement select(transaction, QStringLiteral("select odid from ordertable where odid = :id"));
    select.setParam("id", order);
    select.execute();
    return select.next();
}

namespace {

// When mustChange is set and no row was affected, the method throws a db::Error, which fails the
// whole unit.
void run(db::Transaction& transaction, const QString& sql, const QVariantMap& params,
         bool mustChange = false) {
    db::Statement statement(transaction, sql);
    statement.setParams(params);
    statement.execute();
    if (mustChange && statement.rowsAffected() == 0)
        throw db::Error(QStringLiteral("no row changed: %1").arg(sql));
}

// %1 takes '+' or '-'. A null count is treated as 0, so the first confirmation stores 1.
const QString CountSql =
    QStringLiteral("update customertable set csljxdcs = coalesce(csljxdcs, 0) %1 1 where cstid = :id");
// A command on an order that is not there any more.
void requireChanged(bool changed, const QString& order) {
    // A write that changed no row means the order is gone, and throwing here makes unit return
    // false.
    if (!changed)
        throw db::Error(QStringLiteral("order %1 not found").arg(order));
}

} // namespace

bool OrderStore::confirm(const QString& order, const QString& state, const QString& user,
                         const QString& shown) {
    // The method checks the stored states against the shown confirmation before it writes
    // anything. The customer's count rises only when the stored state was not a confirmation, so
    // changing one confirmation state into another leaves the count as it is. The production
    // message is written on every confirmation.
    return unit(order, [&](OrderBook::Unit& book) {
        const OrderStates stored = book.requireStates(order, OrderCommand::Confirm, shown, state);
        requireChanged(book.setConfirmation(order, state), order);
        if (!stored.confirmed())
            run(book.transaction(), CountSql.arg('+'), {{"id", stored.customer}});
        run(book.transaction(),
            QStringLiteral(
                "insert into scinfo(SCDDH,SCGX,SCCP,SCFHR,SCI) values(:order,'',:source,:user,:text)"),
            {{"order", order},
             {"source", QStringLiteral("来自业务")},
             {"user", user},
             {"text", QStringLiteral("订单已确认")}});
    });
}

bool OrderStore::cancelConfirmation(const QString& order) {
    // The count falls on every cancellation that requireStates lets through, because only a
    // confirmed order gets that far.
    return unit(order, [&](OrderBook::Unit& book) {
        const OrderStates stored = book.requireStates(order, OrderCommand::CancelConfirmation);
        requireChanged(book.setConfirmation(order, QStringLiteral("未确认")), order);
        run(book.transaction(), CountSql.arg('-'), {{"id", stored.customer}});
    });
}

bool OrderStore::audit(const QString& order, const QString& auditor) {
    return unit(order, [&](OrderBook::Unit& book) {
        book.requireStates(order, OrderCommand::Audit);
        // The stored audit text is "ADT " followed by the auditor, so auditor "X" gives "ADT X".
        requireChanged(book.setAudit(order, QStringLiteral("ADT ") + auditor), order);
    });
}

bool OrderStore::cancelAudit(const QString& order) {
    return unit(order, [&](OrderBook::Unit& book) {
        book.requireStates(order, OrderCommand::CancelAudit);
        requireChanged(book.setAudit(order, QStringLiteral("取消审核")), order);
    });
}

bool OrderStore::end(const QString& order) {
    return unit(order, [&](OrderBook::Unit& book) {
        book.requireStates(order, OrderCommand::Cancel);
        requireChanged(book.setState(order, OrderBook::EndedState), order);
    });
}

bool OrderStore::changeSalesman(const QString& order, const QString& salesman, std::optional<int> shown,
                                int* changed) {
    return unit(order, [&](OrderBook::Unit& book) {
        // With no count the order has been deleted, and the exception object that
        // OrderBook::deleted returns is thrown. The count is copied to *changed only after the
        // salesman has been written.
        const std::optional<int> count = book.countChange(order, shown);
        if (!count)
            throw OrderBook::deleted(order);
        requireChanged(book.setSalesman(order, salesman), order);
        if (changed)
            *changed = *count;
    });
}

OrderStore::Renamed OrderStore::rename(const QString& from, const QString& to) {
    bool taken = false;
    // The number is checked inside the same unit. When it is taken, the work returns without
    // writing anything, unit still returns true, and the result is Exists. A failed unit gives
    // Failed whatever taken holds.
    const bool done = unit(from, [&](OrderBook::Unit& book) {
        taken = exists(book.transaction(), to);
        if (taken)
            return;
        requireChanged(book.renumber(from, to), from);
        // Production messages refer to the order by number, so they are moved to the new one in
        // the same unit.
        run(book.transaction(), QStringLiteral("update scinfo set scddh = :to where scddh = :from"),
            {{"from", from}, {"to", to}});
    });
    if (!done)
        return Renamed::Failed;
    return taken ? Renamed::Exists : Renamed::Done;
}

} // namespace ordermgr

namespace ordermgr {

namespace {

// A text for a column of the lines that holds fewer GBK bytes than the source: cut on a whole
// character, so that a long part name or unit does not fail the parts order.
QString fitted(const QVariant& value, int bytes) {
    return gbk::limit(value.toString(), bytes);
}

} // namespace

// Catches db::Error itself instead of going through unit, so that it can hand the error text back
// through error when that pointer is not null.
PartsOrderResult OrderStore::makePartsOrder(const QString& order, QString* error) {
    const QString parts = partsOrderNumber(order);
    PartsOrderResult result = PartsOrderResult::Made;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            db::Transaction& transaction = book.transaction();
            // Reset at the start of the work, so that if the work runs more than once, a NoOrder
            // or Exists left by an earlier run does not carry over.
            result = PartsOrderResult::Made;
            if (!exists(transaction, order)) {
                result = PartsOrderResult::NoOrder;
                return;
            }
            if (exists(transaction, parts)) {
                result = PartsOrderResult::Exists;
                return;
            }
            requireChanged(book.copyHeader(order, parts), order);
            QList<QPair<QString, double>> products;
            {
                // The lines are collected first, and this statement is destroyed at the end of the
                // block, before the bill-of-materials statement runs.
                db::Statement lines(transaction,
                                    QStringLiteral("select cpid,cpmc from orderdtltable where id=:id"));
                lines.setParam("id", order);
                lines.execute();
                while (lines.next())
                    products.append({lines.value(0).toString(), lines.value(1).toDouble()});
            }
            // Prepared once and run again for each product through exec, which closes it before
            // each run.
            db::Statement bom(transaction, QStringLiteral("select pjbh,pjmc,shul,danwei,danjia,msxx from "
                                                          "pjyyb where cpbh=:code order by lineid"));
            for (const auto& [code, quantity] : products) {
                struct Part {
                    QString code;
                    QVariant name, unit, description;
                    double quantity, price;
                };
                // The method collects a product's bill and closes its cursor before any parts line
                // is written. Each part's quantity is its shul times the product's quantity, so 2
                // per product with 3 products gives 6.
                QList<Part> bill;
                exec(bom, {{"code", code}});
                while (bom.next())
                    bill.append({bom.value(0).toString(), bom.value(1), bom.value(3), bom.value(5),
                                 bom.value(2).toDouble() * quantity, bom.value(4).toDouble()});
                bom.close();
                // Names are cut to 18 GBK bytes and units to 4, and each part of each product is
                // written as a line of its own.
                for (const Part& part : bill)
                    book.addPartsLine(parts, part.code, fitted(part.name, 18), part.quantity,
                                      fitted(part.unit, 4), part.price, part.description);
            }
        });
    } catch (const db::Error& failure) {
        if (error)
            *error = errortext::databaseFailure(failure);
        return PartsOrderResult::Failed;
    }
    return result;
}

} // namespace ordermgr
