/*
 * Reads and writes order headers in ordertable and carries out the order commands that touch
 * several tables (confirm, audit, end, rename, parts order) as single transactional units. The
 * constructor prepares the per-order read, status, insert and two update statements once on the
 * shared db::Transaction, and exec reuses them by closing and rebinding. Most commands go through
 * unit(), which runs their work in the transaction and turns a db::Error into a logged false;
 * insert and update call transaction_.run directly and let any exception reach the caller. The
 * local run() executes a one-off statement and, with mustChange set, turns an unchanged row count
 * into a db::Error, which fails the whole unit.
 */
#include "orderentry/OrderStore.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "PlainRoutines.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The twenty header columns in the order the parameters kh1 to kh20 take them; bind() relies on
// this order.
const QString Fields = QStringLiteral(
    "odid,cstid,cstnane,odhblx,odzk,oddj,odjhrq,odywy,odjytk,odfyfs,odcyr,odzdrq,odkdg,odshdz,odbdjy,"
    "odddyq,BODID,odgdy,odkhodid,odfzid");
const QString InsertSql =
    "insert into ordertable(" + Fields +
    ") values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,:kh11,:kh12,:kh13,:kh14,:kh15,:kh16,"
    ":kh17,:kh18,:kh19,:kh20)";

// With withTotal false, odbdjy = :kh15 is left out, so the stored total keeps its value; bind()
// then skips kh15 because the statement has no such parameter. The key is a separate parameter
// from kh1, so one update can also give the order a new number.
QString updateSql(bool withTotal) {
    return QStringLiteral("update ordertable set odid= :kh1,cstid= :kh2,cstnane= :kh3,odhblx= :kh4,"
                          "odzk= :kh5,oddj= :kh6,odjhrq= :kh7,odywy= :kh8,odjytk= :kh9,odfyfs= :kh10,"
                          "odcyr= :kh11,odzdrq= :kh12,odkdg= :kh13,odshdz= :kh14,") +
           (withTotal ? QStringLiteral("odbdjy= :kh15,") : QString()) +
           QStringLiteral("odddyq= :kh16,BODID= :kh17,odgdy= :kh18,odkhodid= :kh19,odfzid= :kh20 "
                          "where odid= :key");
}

// An invalid QDate becomes a null QVariant, so an empty date is stored as NULL rather than as some
// fixed date.
QVariant date(const QDate& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

// A NULL date column lists as an empty text.
QString dateText(const QVariant& value) {
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

} // namespace

OrderStore::OrderStore(db::Transaction& transaction)
    : transaction_(transaction),
      read_(transaction, QStringLiteral("select * from ordertable where odid = :id")),
      status_(transaction, QStringLiteral("select oddqzt from ordertable where odid = :id")),
      insert_(transaction, InsertSql), update_(transaction, updateSql(true)),
      updateKeepingTotal_(transaction, updateSql(false)) {}

// Only the two confirmed states count, after trailing blanks are trimmed; "未确认", an empty value or
// anything else is unconfirmed.
bool OrderStore::isConfirmed(const QString& state) {
    const QString trimmed = orders::TrimRight(state);
    return trimmed == QStringLiteral("客户确认") || trimmed == QStringLiteral("强制确认");
}

// The prepared statements are reused, so the earlier cursor is closed before new parameters are
// bound.
void OrderStore::exec(db::Statement& statement, const QVariantMap& params) {
    statement.close();
    statement.setParams(params);
    statement.execute();
}

// A db::Error is logged and becomes false; any other exception still propagates out of the
// command.
template <typename Work> bool OrderStore::unit(Work&& work) {
    try {
        transaction_.run(work);
        return true;
    } catch (const db::Error& error) {
        qWarning("order command failed: %s", qUtf8Printable(error.message()));
        return false;
    }
}

// Column names are upper-cased as keys, so callers look up "ODID" and the like whatever case the
// driver reports. Both paths close the statement so that the next exec starts clean.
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

// Gives an empty text when the order is not found.
QString OrderStore::status(const QString& order) {
    exec(status_, {{"id", order}});
    const QString value = status_.next() ? orders::TrimRight(status_.value(0).toString()) : QString();
    status_.close();
    return value;
}

// Checks by reading the whole header through read().
bool OrderStore::exists(const QString& order) {
    return read(order).has_value();
}

// Each call builds its own statement: j_s counts the order's detail lines, an empty condition
// drops the where clause, the newest ODZDRQ comes first, and a limit of zero or less drops the
// rows clause. For example, limit 10 with condition "odywy = :u" lists the ten newest orders of
// that salesman.
QList<OrderListEntry> OrderStore::list(const OrderListQuery& query) {
    db::Statement list(transaction_,
                       QStringLiteral("select ordertable.*,(select count(INTID) from ORDERDTLTABLE where "
                                      "id=ordertable.odid) as j_s from ordertable") +
                           (query.condition.isEmpty() ? QString() : " where " + query.condition) +
                           QStringLiteral(" order by ODZDRQ DESC") +
                           (query.limit > 0 ? QStringLiteral(" rows %1").arg(query.limit) : QString()));
    list.setParams(query.params);
    list.execute();
    // Column positions are looked up once by name, not on every row.
    const int odid = list.columnIndex("ODID"), cstid = list.columnIndex("CSTID"),
              odzdrq = list.columnIndex("ODZDRQ"), odjhrq = list.columnIndex("ODJHRQ"),
              odqr = list.columnIndex("ODQR"), oddqzt = list.columnIndex("ODDQZT"),
              bodid = list.columnIndex("BODID"), odbdjy = list.columnIndex("ODBDJY"),
              odhblx = list.columnIndex("ODHBLX"), odywy = list.columnIndex("ODYWY"),
              js = list.columnIndex("J_S");
    QList<OrderListEntry> entries;
    while (list.next()) {
        OrderListEntry entry;
        entry.odid = list.value(odid).toString();
        // Ten texts in a fixed order that the list model's columns follow; the order number is
        // kept apart in odid.
        entry.columns = {list.value(cstid).toString(),  dateText(list.value(odzdrq)),
                         dateText(list.value(odjhrq)),  list.value(odqr).toString(),
                         list.value(oddqzt).toString(), list.value(bodid).toString(),
                         list.value(odbdjy).toString(), list.value(odhblx).toString(),
                         list.value(odywy).toString(),  list.value(js).toString()};
        entries << entry;
    }
    list.close();
    // Ends the read while keeping the transaction's context open.
    transaction_.commitRetaining();
    return entries;
}

void OrderStore::bind(db::Statement& statement, const OrderRecord& order, bool withTotal) {
    statement.setParam("kh1", order.odid);
    statement.setParam("kh2", order.cstid);
    statement.setParam("kh3", order.cstnane);
    statement.setParam("kh4", order.odhblx);
    statement.setParam("kh5", order.odzk);
    statement.setParam("kh6", order.oddj);
    statement.setParam("kh7", date(order.odjhrq));
    statement.setParam("kh8", order.odywy);
    statement.setParam("kh9", order.odjytk);
    statement.setParam("kh10", order.odfyfs);
    statement.setParam("kh11", order.odcyr);
    statement.setParam("kh12", date(order.odzdrq));
    statement.setParam("kh13", order.odkdg);
    statement.setParam("kh14", order.odshdz);
    if (withTotal)
        statement.setParam("kh15", order.odbdjy);
    statement.setParam("kh16", order.odddyq);
    statement.setParam("kh17", order.BODID);
    statement.setParam("kh18", order.odgdy);
    statement.setParam("kh19", order.odkhodid);
    statement.setParam("kh20", order.odfzid);
}

// Writes all twenty columns, the total included.
void OrderStore::insert(const OrderRecord& order) {
    transaction_.run([&] {
        bind(insert_, order, true);
        insert_.execute();
    });
}

// keepTotal picks the statement without odbdjy, and bind is then told to leave kh15 out.
void OrderStore::update(const QString& key, const OrderRecord& order, bool keepTotal) {
    db::Statement& statement = keepTotal ? updateKeepingTotal_ : update_;
    transaction_.run([&] {
        bind(statement, order, !keepTotal);
        statement.setParam("key", key);
        statement.execute();
    });
}

// Throws when the order is missing, so a command for an unknown order fails in unit(). customer
// must point to a QString, since it is written unconditionally.
QString OrderStore::confirmation(const QString& order, QString* customer) {
    db::Statement select(transaction_, QStringLiteral("select odqr, cstid from ordertable where odid = :id"));
    select.setParam("id", order);
    select.execute();
    if (!select.next())
        throw db::Error(QStringLiteral("order %1 not found").arg(order));
    *customer = select.value(1).toString();
    return select.value(0).toString();
}

namespace {

void run(db::Transaction& transaction, const QString& sql, const QVariantMap& params,
         bool mustChange = false) {
    db::Statement statement(transaction, sql);
    statement.setParams(params);
    statement.execute();
    if (mustChange && statement.rowsAffected() == 0)
        throw db::Error(QStringLiteral("no row changed: %1").arg(sql));
}

// %1 becomes + or -; coalesce makes a NULL count start from 0, so the first confirmation of a
// customer with no count stores 1.
const QString CountSql =
    QStringLiteral("update customertable set csljxdcs = coalesce(csljxdcs, 0) %1 1 where cstid = :id");
const QString ConfirmationSql = QStringLiteral("update ordertable set odqr = :state where odid = :id");

// The audit mark of an order: who audited it (or that the audit was taken back), and when.
void markAudit(db::Transaction& transaction, const QString& order, const QString& name) {
    run(transaction,
        QStringLiteral(
            "update ordertable set odshname = :name, odshdate = current_timestamp where odid = :id"),
        {{"name", name}, {"id", order}}, true);
}

} // namespace

// The customer's confirmed-order count rises only on the step from unconfirmed to confirmed:
// moving from "客户确认" to "强制确认" stores the new state without counting again. Each confirmation also
// adds a production note to scinfo.
bool OrderStore::confirm(const QString& order, const QString& state, const QString& user) {
    return unit([&] {
        QString customer;
        const bool wasConfirmed = isConfirmed(confirmation(order, &customer));
        run(transaction_, ConfirmationSql, {{"state", state}, {"id", order}}, true);
        if (!wasConfirmed)
            run(transaction_, CountSql.arg('+'), {{"id", customer}});
        run(transaction_,
            QStringLiteral(
                "insert into scinfo(SCDDH,SCGX,SCCP,SCFHR,SCI) values(:order,'',:source,:user,:text)"),
            {{"order", order},
             {"source", QStringLiteral("来自业务")},
             {"user", user},
             {"text", QStringLiteral("订单已确认")}});
    });
}

// The count drops only when the order was confirmed before, so cancelling an unconfirmed order
// twice leaves the count as it was.
bool OrderStore::cancelConfirmation(const QString& order) {
    return unit([&] {
        QString customer;
        const bool wasConfirmed = isConfirmed(confirmation(order, &customer));
        run(transaction_, ConfirmationSql, {{"state", QStringLiteral("未确认")}, {"id", order}}, true);
        if (wasConfirmed)
            run(transaction_, CountSql.arg('-'), {{"id", customer}});
    });
}

// The audit mark stores "ADT " followed by the auditor; cancelling stores "取消审核" in the same
// column with a fresh time.
bool OrderStore::audit(const QString& order, const QString& auditor) {
    return unit([&] { markAudit(transaction_, order, QStringLiteral("ADT ") + auditor); });
}

bool OrderStore::cancelAudit(const QString& order) {
    return unit([&] { markAudit(transaction_, order, QStringLiteral("取消审核")); });
}

bool OrderStore::end(const QString& order) {
    return unit([&] {
        run(transaction_, QStringLiteral("update ordertable set oddqzt = :status where odid = :id"),
            {{"status", QStringLiteral("结束")}, {"id", order}}, true);
    });
}

bool OrderStore::changeSalesman(const QString& order, const QString& salesman) {
    return unit([&] {
        run(transaction_, QStringLiteral("update ordertable set ODYWY = :ywy where odid = :id"),
            {{"ywy", salesman}, {"id", order}}, true);
    });
}

// The exists check runs inside the unit, so a taken number stops the rename before any row changes
// and the result is Exists. Only the header update must change a row; detail lines, plan keys,
// process rows and notes may have none.
OrderStore::Renamed OrderStore::rename(const QString& from, const QString& to) {
    bool taken = false;
    const bool done = unit([&] {
        if (exists(to)) {
            taken = true;
            return;
        }
        const QVariantMap numbers{{"from", from}, {"to", to}};
        run(transaction_, QStringLiteral("update ordertable set odid = :to where odid = :from"), numbers,
            true);
        run(transaction_, QStringLiteral("update orderdtltable set id = :to where id = :from"), numbers);
        // A plan key is the order number, ":" and the product code (with production's marks after).
        const QVariantMap keys{
            {"old", from + ':'}, {"new", to + ':'}, {"rest", static_cast<int>(from.size()) + 2}};
        for (const char* table : {"DDSSPJ", "DDCPGXTABLE"})
            run(transaction_,
                QStringLiteral("update %1 set ddcph = cast(:new as varchar(60)) || "
                               "substring(ddcph from cast(:rest as integer)) where ddcph starting with "
                               "cast(:old as varchar(60))")
                    .arg(QString::fromLatin1(table)),
                keys);
        run(transaction_, QStringLiteral("update M_GONGXU set ddid = :to where ddid = :from"), numbers);
        run(transaction_, QStringLiteral("update scinfo set scddh = :to where scddh = :from"), numbers);
    });
    // Failed comes from a db::Error, Exists from the taken number, and Done otherwise.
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

// Builds a parts order from an order: its header copied under the number from partsOrderNumber,
// and one line per part of the ordered products' bills. It uses transaction_.run directly instead
// of unit() so that a failure's message can reach the caller through error, which may be null. The
// early returns inside the work leave result at NoOrder or Exists and write nothing.
PartsOrderResult OrderStore::makePartsOrder(const QString& order, QString* error) {
    const QString parts = partsOrderNumber(order);
    PartsOrderResult result = PartsOrderResult::Made;
    try {
        transaction_.run([&] {
            if (!exists(order)) {
                result = PartsOrderResult::NoOrder;
                return;
            }
            if (exists(parts)) {
                result = PartsOrderResult::Exists;
                return;
            }
            run(transaction_,
                QStringLiteral(
                    "insert into ordertable(odid,cstid,cstnane,odhblx,odzk,oddj,odjhrq,odywy,odzdrq,oddqzt,"
                    "odqr,odbdjy,odddyq,odgdy) select cast(:parts as varchar(30)),cstid,cstnane,odhblx,odzk,"
                    "oddj,odjhrq,odywy,odzdrq,oddqzt,odqr,odbdjy,odddyq,odgdy from ordertable where "
                    "odid=:id"),
                {{"parts", parts}, {"id", order}}, true);
            // All product lines are read into memory and that statement is closed before the bill,
            // count and line statements run on the same transaction.
            QList<QPair<QString, double>> products;
            {
                db::Statement lines(transaction_,
                                    QStringLiteral("select cpid,cpmc from orderdtltable where id=:id"));
                lines.setParam("id", order);
                lines.execute();
                while (lines.next())
                    products.append({lines.value(0).toString(), lines.value(1).toDouble()});
            }
            db::Statement bom(transaction_, QStringLiteral("select pjbh,pjmc,shul,danwei,danjia,msxx from "
                                                           "pjyyb where cpbh=:code order by lineid"));
            db::Statement count(transaction_, QStringLiteral("select count(cpid) from orderdtltable where "
                                                             "id=:id and cpid=:part"));
            db::Statement insert(
                transaction_,
                QStringLiteral("insert into orderdtltable(id,cpid,cpid2,cpmc,cpdw,cpdj,cpxj,wcsl,fhsl,fhcs,"
                               "cpms)values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,:kh11)"));
            db::Statement add(transaction_,
                              QStringLiteral("update orderdtltable set cpmc=cpmc+:kh1,cpxj=cpxj+:kh2 where "
                                             "id=:id and cpid=:part"));
            // cpmc holds the ordered quantity here; the insert below stores the part quantity in
            // the same column.
            for (const auto& [code, quantity] : products) {
                struct Part {
                    QString code;
                    QVariant name, unit, description;
                    double quantity, price;
                };
                QList<Part> bill;
                // The bill is read out and bom closed before the count, insert and add statements
                // run for its parts.
                exec(bom, {{"code", code}});
                while (bom.next())
                    bill.append({bom.value(0).toString(), bom.value(1), bom.value(3), bom.value(5),
                                 bom.value(2).toDouble() * quantity, bom.value(4).toDouble()});
                bom.close();
                for (const Part& part : bill) {
                    // A part's quantity is its bill quantity times the product's ordered quantity,
                    // and the amount is that times the price: 3 per product on 10 ordered is 30,
                    // and at price 2 the amount is 60.
                    const double amount = part.quantity * part.price;
                    exec(count, {{"id", parts}, {"part", part.code}});
                    const bool listed = count.next() && count.value(0).toInt() > 0;
                    count.close();
                    // A part already on the parts order, for example one shared by two products,
                    // has its quantity and amount added to the existing line instead of getting a
                    // second line.
                    if (listed)
                        exec(add,
                             {{"kh1", part.quantity}, {"kh2", amount}, {"id", parts}, {"part", part.code}});
                    else
                        exec(insert, {{"kh1", parts},
                                      {"kh2", part.code},
                                      {"kh3", fitted(part.name, 18)},
                                      {"kh4", part.quantity},
                                      {"kh5", fitted(part.unit, 4)},
                                      {"kh6", part.price},
                                      {"kh7", amount},
                                      {"kh8", 0},
                                      {"kh9", 0},
                                      {"kh10", 0},
                                      {"kh11", part.description}});
                }
            }
        });
    } catch (const db::Error& failure) {
        if (error)
            *error = failure.message();
        return PartsOrderResult::Failed;
    }
    return result;
}

} // namespace ordermgr
