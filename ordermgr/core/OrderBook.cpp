/*
 * Stores and changes orders in ordertable, their lines in orderdtltable and the production rows
 * tied to them. Each public write of OrderBook hands run() a lambda, keyed by the order number,
 * that works through a Unit issuing SQL on its transaction_. Concurrent workstations are kept
 * apart in two ways. The change count ODXGCS rises with every header or line save and is compared
 * with the count the workstation showed. Locking selects also hold the rows a command decides on.
 * A refusal is an OrderRefused with reason Deleted, Changed or Busy and a message saying nothing
 * was written.
 */
#include "ordermgr/core/OrderBook.h"

#include <algorithm>

#include "Attachment.h"
#include "DisplayFormat.h"
#include "Statement.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// An invalid date, such as a default-constructed QDate, binds as a null QVariant, so the column is
// stored as null.
QVariant date(const QDate& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

// The columns of the insert in Unit::insertHeader, in the same order as its parameters kh1 to
// kh20.
const QString HeaderFields = QStringLiteral(
    "odid,cstid,cstnane,odhblx,odzk,oddj,odjhrq,odywy,odjytk,odfyfs,odcyr,odzdrq,odkdg,odshdz,odbdjy,"
    "odddyq,BODID,odgdy,odkhodid,odfzid");

// When withTotal is false (keepTotal in updateHeader) the update leaves odbdjy out, so the stored
// total stays. bindHeader must get the same flag, because kh15 is bound only then.
QString headerUpdateSql(bool withTotal) {
    return QStringLiteral("update ordertable set odid= :kh1,cstid= :kh2,cstnane= :kh3,odhblx= :kh4,"
                          "odzk= :kh5,oddj= :kh6,odjhrq= :kh7,odywy= :kh8,odjytk= :kh9,odfyfs= :kh10,"
                          "odcyr= :kh11,odzdrq= :kh12,odkdg= :kh13,odshdz= :kh14,") +
           (withTotal ? QStringLiteral("odbdjy= :kh15,") : QString()) +
           QStringLiteral("odddyq= :kh16,BODID= :kh17,odgdy= :kh18,odkhodid= :kh19,odfzid= :kh20 "
                          "where odid= :key");
}

void bindHeader(db::Statement& statement, const OrderRecord& order, bool withTotal) {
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

// Binds one line to the insert and update statements of writeLines. withPrice adds the unit price
// and the amount, quantity times price: 3 at 2.5 gives 7.5. Without it the chosen SQL either keeps
// the stored cpdj or writes no price.
void bindLine(db::Statement& statement, const QString& order, const LineToSave& entry, bool withPrice) {
    const OrderLine& line = entry.line;
    statement.setParam("id", order);
    statement.setParam("newcpid", line.code);
    statement.setParam("cpid2", line.code2);
    statement.setParam("cpmc", line.quantity);
    statement.setParam("cpdw", line.unit);
    if (withPrice) {
        statement.setParam("cpdj", line.price);
        statement.setParam("cpxj", line.quantity * line.price);
    }
    statement.setParam("cpms", line.description);
    statement.setParam("cpkhid", line.customerCode);
    statement.setParam("cpfzid", line.setCodes);
    statement.setParam("kuozhan6", entry.position);
}

// A key no product code takes (codes are upper case), for a line whose code moves to another
// line's old code within the same save.
QString parkingCode(int index) {
    return QStringLiteral("~moving%1").arg(index);
}

QString trimmedRight(const QVariant& value) {
    QString text = value.toString();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The key that DDSSPJ and DDCPGXTABLE hold in ddcph: order "01" and product "P5" give "01:P5".
QString planKey(const QString& order, const QString& product) {
    return order + QLatin1Char(':') + product;
}

} // namespace

// --- OrderBook ---

bool OrderStates::isConfirmation(const QString& confirmation) {
    // Only these two texts, trimmed on the right, count as a confirmation.
    const QString trimmed = orders::TrimRight(confirmation);
    return trimmed == QStringLiteral("客户确认") || trimmed == QStringLiteral("强制确认");
}

// An empty status, "未转单" and the stopped state are the only states that count as outside
// production.
bool OrderStates::isInProduction(const QString& status) {
    return !status.isEmpty() && status != QStringLiteral("未转单") && status != OrderBook::StoppedState;
}

QString OrderStates::text() const {
    // The text used inside refusal messages. States that are missing show as unconfirmed,
    // unaudited and not transferred.
    return QStringLiteral("确认：%1，审核：%2，生产状态：%3")
        .arg(confirmed() ? confirmation : QStringLiteral("未确认"),
             audited() ? QStringLiteral("已审核") : QStringLiteral("未审核"),
             status.isEmpty() ? QStringLiteral("未转单") : status);
}

namespace {
// A confirmation as the commands compare it: every state that is no confirmation is one.
QString confirmationKey(const QString& confirmation) {
    // Mapping every non-confirmation to "未确认" makes an empty, blank or unknown confirmation
    // compare equal to "未确认".
    return OrderStates::isConfirmation(confirmation) ? orders::TrimRight(confirmation)
                                                     : QStringLiteral("未确认");
}
} // namespace

// Returns the reason the stored states forbid the command, or an empty text when the command may
// go on. Unit::requireStates wraps a non-empty reason in an OrderRefused.
QString OrderBook::stateRefusal(OrderCommand command, const OrderStates& stored,
                                const QString& shownConfirmation, const QString& target) {
    const QString& status = stored.status;
    switch (command) {
    case OrderCommand::Confirm:
        // Confirm is refused first when the order already holds the target confirmation, then when
        // the stored one no longer matches what this workstation shows. Example: stored "客户确认" and
        // shown empty give the keys "客户确认" and "未确认", which differ, so the command is refused.
        if (confirmationKey(stored.confirmation) == confirmationKey(target))
            return QStringLiteral("订单已经是“%1”。").arg(confirmationKey(target));
        if (confirmationKey(stored.confirmation) != confirmationKey(shownConfirmation))
            return QStringLiteral("订单的确认状态已不是本工作站显示的“%1”。")
                .arg(confirmationKey(shownConfirmation));
        return {};
    case OrderCommand::CancelConfirmation:
        if (stored.audited())
            return QStringLiteral("已经审核的订单不能取消确认。要取消确认状态，请先取消审核。");
        if (!stored.confirmed())
            return QStringLiteral("订单没有确认。");
        return {};
    case OrderCommand::Audit:
        if (!stored.confirmed())
            return QStringLiteral("只能对已经确认的订单确认审核。");
        if (stored.audited())
            return QStringLiteral("订单已经审核。");
        return {};
    case OrderCommand::CancelAudit:
        return stored.audited() ? QString() : QStringLiteral("订单没有审核。");
    case OrderCommand::Cancel:
        if (status == EndedState)
            return QStringLiteral("订单已经结束。");
        if (stored.inProduction())
            return QStringLiteral("要取消该订单，请先联系生产部将其状态设为“停止”。");
        return {};
    case OrderCommand::Pause:
        // Pause accepts any status that contains either text, not only a status equal to one of
        // them.
        return status.contains(QStringLiteral("生产中")) || status.contains(QStringLiteral("已完成"))
                   ? QString()
                   : QStringLiteral("此操作仅对当前生产中订单有效。");
    case OrderCommand::Continue:
        return status == StoppedState ? QString() : QStringLiteral("订单没有暂停生产。");
    case OrderCommand::End:
        if (status == EndedState)
            return QStringLiteral("订单已经结束。");
        // Not yet in production, or through it and paid.
        return status.isEmpty() || status == QStringLiteral("未转单") || status == QStringLiteral("已转单") ||
                       status == QStringLiteral("结帐完成")
                   ? QString()
                   : QStringLiteral("订单正在生产中，不能结束。");
    }
    return {};
}

// Builds the refusal without throwing it; the callers throw the value.
OrderRefused OrderBook::deleted(const QString& order) {
    return OrderRefused(OrderRefused::Reason::Deleted, order,
                        QStringLiteral("订单 %1 已被另一工作站删除，本次操作没有写入任何内容。").arg(order));
}

OrderBook::OrderBook(db::Attachment& attachment, db::RetryPolicy retry)
    : attachment_(attachment), retry_(std::move(retry)) {}

// std::max keeps the message from counting 0 attempts when retry_.attempts is 0 or less.
OrderRefused OrderBook::busy(const QString& order) const {
    return OrderRefused(
        OrderRefused::Reason::Busy, order,
        QStringLiteral("订单 %1 正在被另一工作站修改，重试 %2 次后仍未能写入。本次操作没有保存任何内容，"
                       "请稍后再试。")
            .arg(order)
            .arg(std::max(1, retry_.attempts)));
}

// Reads the count in a read-only transaction of its own, committed before the count returns.
std::optional<int> OrderBook::changeCount(const QString& order) {
    db::Transaction transaction(attachment_, db::Transaction::Mode::ReadOnly);
    const std::optional<int> count = changeCount(order, transaction);
    transaction.commit();
    return count;
}

QString OrderBook::changeCountSql() {
    return QStringLiteral("select ODXGCS from ordertable where odid = :id");
}

std::optional<int> OrderBook::changeCount(const QString& order, db::Transaction& transaction) {
    db::Statement read(transaction, changeCountSql());
    return changeCount(order, read);
}

// Closing before binding lets one statement be reused for many orders, and closing afterwards
// leaves no open cursor. No row gives nullopt: the order no longer exists.
std::optional<int> OrderBook::changeCount(const QString& order, db::Statement& read) {
    read.close();
    read.setParam("id", order);
    read.execute();
    std::optional<int> count;
    if (read.next())
        count = read.value(0).toInt();
    read.close();
    return count;
}

bool OrderBook::isStopped(const QString& order, db::Transaction& transaction) {
    db::Statement read(transaction, QStringLiteral("select ODDQZT from ORDERTABLE where ODID = :id"));
    read.setParam("id", order);
    read.execute();
    // A missing order also reads as not stopped.
    return read.next() && orders::TrimRight(read.value(0).toString()) == QStringLiteral("停止");
}

double OrderBook::total(const QString& order, db::Transaction& transaction) {
    db::Statement read(transaction, QStringLiteral("select sum(CPXJ) from ORDERDTLTABLE where id = :id"));
    read.setParam("id", order);
    read.execute();
    return read.next() ? read.value(0).toDouble() : 0.0;
}

double OrderBook::lineUnitPrice(const QString& order, const QString& code, db::Transaction& transaction) {
    db::Statement read(transaction,
                       QStringLiteral("select CPDJ from ORDERDTLTABLE where id = :id and cpid = :cpid"));
    read.setParams({{"id", order}, {"cpid", code}});
    read.execute();
    // A missing line gives 0.01, not 0.
    return read.next() ? read.value(0).toDouble() : 0.01;
}

void OrderBook::insertHeader(const OrderRecord& order) {
    run(order.odid, [&](Unit& unit) { unit.insertHeader(order); });
}

// countChange runs before the update, so a stale or deleted order is refused before anything is
// written. The new count it returns is the one the workstation should show next.
int OrderBook::saveHeader(const QString& key, const OrderRecord& order, bool keepTotal,
                          std::optional<int> shown) {
    return run(key, [&](Unit& unit) {
        const std::optional<int> count = unit.countChange(key, shown);
        if (!count)
            throw deleted(key);
        unit.updateHeader(key, order, keepTotal);
        return *count;
    });
}

int OrderBook::saveLines(const QString& order, const std::vector<LineToSave>& lines,
                         const QStringList& removedCodes, bool withPrices, std::optional<int> shown) {
    return run(order, [&](Unit& unit) {
        // Lines are never written without their header: an order deleted elsewhere stays deleted.
        const std::optional<int> count = unit.countChange(order, shown);
        if (!count)
            throw deleted(order);
        unit.writeLines(order, lines, removedCodes, withPrices);
        return *count;
    });
}

bool OrderBook::setState(const QString& order, const QString& state) {
    return run(order, [&](Unit& unit) { return unit.setState(order, state); });
}

void OrderBook::setProductionState(const QString& order, OrderCommand command) {
    // Any command other than Pause or Continue maps to EndedState.
    const QString state = command == OrderCommand::Pause      ? StoppedState
                          : command == OrderCommand::Continue ? ContinuedState
                                                              : EndedState;
    run(order, [&](Unit& unit) {
        // The states are checked under the header's lock before the status is written.
        unit.requireStates(order, command);
        unit.setState(order, state);
    });
}

void OrderBook::removeHeaderAndLines(const QString& order, const ShownOrder& shown) {
    run(order, [&](Unit& unit) { unit.removeHeaderAndLines(order, shown); });
}

void OrderBook::remove(const QString& order, const ShownOrder& shown) {
    run(order, [&](Unit& unit) { unit.remove(order, shown); });
}

void OrderBook::removeLines(const QString& order, const QString& code, bool allLines, int shownCount) {
    run(order, [&](Unit& unit) { unit.removeLines(order, code, allLines, shownCount); });
}

void OrderBook::removePlanRow(bool parts, const QString& planKey, const QString& item,
                              const db::LoadedRecord& shown) {
    // Runs keyed by the order number, the text of the plan key before its first ":": "01:P5" gives
    // "01".
    run(planKey.section(QLatin1Char(':'), 0, 0),
        [&](Unit& unit) { unit.removePlanRow(parts, planKey, item, shown); });
}

void OrderBook::removeTracking(const QString& order, const QString& product, bool wholeOrder,
                               const ShownTracking& shown) {
    run(order, [&](Unit& unit) { unit.removeTracking(order, product, wholeOrder, shown); });
}

// --- Unit ---

int OrderBook::Unit::exec(const QString& sql, const QVariantMap& params) {
    // The helper behind the simple writes. It binds the named parameters and returns the rows
    // affected, which callers test against 0 to learn whether the row existed.
    db::Statement statement(transaction_, sql);
    statement.setParams(params);
    statement.execute();
    return statement.rowsAffected();
}

std::optional<int> OrderBook::Unit::countChange(const QString& order, std::optional<int> shown) {
    // The update takes the header's lock at once: a second workstation saving the same order waits
    // for this command to end (by its retries), then finds the count moved. It hands back the new
    // count; only a refused update needs the stored one read.
    const QString sql = shown
                            ? QStringLiteral("update ordertable set ODXGCS = ODXGCS + 1 where odid = :id and "
                                             "ODXGCS = :shown returning ODXGCS")
                            : QStringLiteral("update ordertable set ODXGCS = ODXGCS + 1 where odid = :id "
                                             "returning ODXGCS");
    db::Statement count(transaction_, sql);
    count.setParam("id", order);
    if (shown)
        count.setParam("shown", *shown);
    count.execute();
    // Example: shown 5 and stored 5. The update matches, the count becomes 6, and 6 is returned.
    // Without shown the count rises from whatever it was.
    if (count.rowsAffected() > 0) {
        const int counted = count.next() ? count.value(0).toInt() : 0;
        count.close();
        return counted;
    }
    count.close();
    db::Statement read(transaction_, QStringLiteral("select ODXGCS from ordertable where odid = :id"));
    read.setParam("id", order);
    read.execute();
    const std::optional<int> stored = read.next() ? std::optional<int>(read.value(0).toInt()) : std::nullopt;
    read.close();
    // Example: shown 5 and stored 7. Nothing is updated, 7 is read, and the save is refused as
    // Changed. A missing header gives nullopt whether or not shown is set, and callers turn that
    // into deleted().
    if (shown && stored)
        throw OrderRefused(
            OrderRefused::Reason::Changed, order,
            QStringLiteral("订单 %1 在本工作站显示之后已被另一工作站修改并保存，本次保存没有写入任何内容，"
                           "以免覆盖对方的修改。")
                .arg(order));
    return stored;
}

OrderStates OrderBook::Unit::requireStates(const QString& order, OrderCommand command,
                                           const QString& shownConfirmation, const QString& target) {
    // The lock keeps a second workstation's command on the order waiting until this one ends, so
    // that it decides on what this one wrote.
    const OrderStates stored = lockedStates(order);
    const QString refusal = stateRefusal(command, stored, shownConfirmation, target);
    if (!refusal.isEmpty())
        throw OrderRefused(
            OrderRefused::Reason::Changed, order,
            QStringLiteral("订单 %1 现在的状态（%2）不允许此操作：%3本次操作没有写入任何内容。")
                .arg(order, stored.text(), refusal));
    return stored;
}

// "for update with lock" locks the header row for the rest of the transaction, and a missing row
// throws deleted(). changeCount is filled only when a pointer is passed.
OrderStates OrderBook::Unit::lockedStates(const QString& order, int* changeCount) {
    db::Statement read(transaction_,
                       QStringLiteral("select odqr, odshname, oddqzt, cstid, ODXGCS from ordertable "
                                      "where odid = :id for update with lock"));
    read.setParam("id", order);
    read.execute();
    if (!read.next())
        throw deleted(order);
    OrderStates stored{orders::TrimRight(read.value(0).toString()), read.value(1).toString(),
                       orders::TrimRight(read.value(2).toString()), read.value(3).toString()};
    if (changeCount)
        *changeCount = read.value(4).toInt();
    read.close();
    return stored;
}

// Before a delete, three stored values must equal what the workstation showed, else Changed is
// thrown. They are the confirmation as confirmationKey compares it, the status trimmed on the
// right, and the change count.
OrderStates OrderBook::Unit::requireShown(const QString& order, const ShownOrder& shown) {
    int count = 0;
    const OrderStates stored = lockedStates(order, &count);
    if (confirmationKey(stored.confirmation) != confirmationKey(shown.confirmation) ||
        stored.status != orders::TrimRight(shown.status) || count != shown.changeCount)
        throw OrderRefused(
            OrderRefused::Reason::Changed, order,
            QStringLiteral(
                "订单 %1 在本工作站显示之后已被另一工作站修改（现在%2），本次删除没有删除任何内容。")
                .arg(order, stored.text()));
    return stored;
}

// Binds all 20 parameters, the total included.
void OrderBook::Unit::insertHeader(const OrderRecord& order) {
    db::Statement statement(transaction_, "insert into ordertable(" + HeaderFields +
                                              ") values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8,:kh9,:kh10,"
                                              ":kh11,:kh12,:kh13,:kh14,:kh15,:kh16,:kh17,:kh18,:kh19,:kh20)");
    bindHeader(statement, order, true);
    statement.execute();
}

bool OrderBook::Unit::updateHeader(const QString& key, const OrderRecord& order, bool keepTotal) {
    db::Statement statement(transaction_, headerUpdateSql(!keepTotal));
    bindHeader(statement, order, !keepTotal);
    statement.setParam("key", key);
    statement.execute();
    return statement.rowsAffected() > 0;
}

// Returns whether a header row was updated; false means no order has this number.
bool OrderBook::Unit::setConfirmation(const QString& order, const QString& state) {
    return exec(QStringLiteral("update ordertable set odqr = :state where odid = :id"),
                {{"state", state}, {"id", order}}) > 0;
}

// Stores mark in odshname and the server's current time in odshdate.
bool OrderBook::Unit::setAudit(const QString& order, const QString& mark) {
    return exec(QStringLiteral(
                    "update ordertable set odshname = :name, odshdate = current_timestamp where odid = :id"),
                {{"name", mark}, {"id", order}}) > 0;
}

bool OrderBook::Unit::setState(const QString& order, const QString& state) {
    return exec(QStringLiteral("update ordertable set oddqzt = :status where odid = :id"),
                {{"status", state}, {"id", order}}) > 0;
}

bool OrderBook::Unit::setSalesman(const QString& order, const QString& salesman) {
    return exec(QStringLiteral("update ordertable set ODYWY = :ywy where odid = :id"),
                {{"ywy", salesman}, {"id", order}}) > 0;
}

// Renumbers an order across its tables, starting with the header, whose change count is raised so
// workstations showing the old count are refused. When no header has the old number it returns
// false before the other tables are touched.
bool OrderBook::Unit::renumber(const QString& from, const QString& to) {
    const QVariantMap numbers{{"from", from}, {"to", to}};
    if (exec(QStringLiteral("update ordertable set odid = :to, ODXGCS = ODXGCS + 1 where odid = :from"),
             numbers) == 0)
        return false;
    exec(QStringLiteral("update orderdtltable set id = :to where id = :from"), numbers);
    // A plan key is the order number, ":" and the product code (with production's marks after).
    const QVariantMap keys{
        {"old", from + ':'}, {"new", to + ':'}, {"rest", static_cast<int>(from.size()) + 2}};
    // SQL substring counts from 1, so rest is the old prefix's length plus one. From "01" the
    // prefix is "01:" and rest is 4, so "01:P5" becomes the new prefix followed by "P5". Only keys
    // that start with the old prefix change.
    for (const char* table : {"DDSSPJ", "DDCPGXTABLE"})
        exec(QStringLiteral("update %1 set ddcph = cast(:new as varchar(60)) || "
                            "substring(ddcph from cast(:rest as integer)) where ddcph starting with "
                            "cast(:old as varchar(60))")
                 .arg(QString::fromLatin1(table)),
             keys);
    exec(QStringLiteral("update M_GONGXU set ddid = :to where ddid = :from"), numbers);
    return true;
}

// Copies the header, with a subset of its columns, under a new number. The insert from a select
// adds no row, and the method returns false, when the source order is missing.
bool OrderBook::Unit::copyHeader(const QString& from, const QString& to) {
    return exec(QStringLiteral(
                    "insert into ordertable(odid,cstid,cstnane,odhblx,odzk,oddj,odjhrq,odywy,odzdrq,oddqzt,"
                    "odqr,odbdjy,odddyq,odgdy) select cast(:parts as varchar(30)),cstid,cstnane,odhblx,odzk,"
                    "oddj,odjhrq,odywy,odzdrq,oddqzt,odqr,odbdjy,odddyq,odgdy from ordertable where "
                    "odid=:id"),
                {{"parts", to}, {"id", from}}) > 0;
}

void OrderBook::Unit::removeHeaderAndLines(const QString& order, const ShownOrder& shown) {
    // requireShown locks and checks the header first, and a confirmed order is then refused. Only
    // after both checks are the header and its lines deleted.
    const OrderStates stored = requireShown(order, shown);
    if (stored.confirmed())
        throw OrderRefused(
            OrderRefused::Reason::Changed, order,
            QStringLiteral("订单 %1 已确认（%2），已确认订单不能删除，本次删除没有删除任何内容。")
                .arg(order, stored.text()));
    exec(QStringLiteral("delete from ordertable where odid = :id"), {{"id", order}});
    exec(QStringLiteral("delete from orderdtltable where id = :id"), {{"id", order}});
}

// Deletes the order and everything that hangs on it, in this order: tracking rows, then plan rows
// by key prefix. Then come its lines, together with those of the supplement order (order plus
// "X补") that addSupplement creates, and the header last.
void OrderBook::Unit::remove(const QString& order, const ShownOrder& shown) {
    requireShown(order, shown);
    const QVariantMap byOrder{{"order", order}};
    // "01:" is the start of the plan keys of order 01 alone, not of 101 or A01.
    const QVariantMap byKey{{"key", order + ':'}};
    exec(QStringLiteral("delete from M_gongxu where ddid = :order"), byOrder);
    exec(QStringLiteral("delete from DDCPGXTABLE where DDCPH starting with :key"), byKey);
    exec(QStringLiteral("delete from DDSSPJ where DDCPH starting with :key"), byKey);
    exec(QStringLiteral("delete from ORDERDTLTABLE where id = :order or id = :supplement"),
         {{"order", order}, {"supplement", order + QStringLiteral("X补")}});
    exec(QStringLiteral("delete from ORDERTABLE where ODID = :order"), byOrder);
}

// Writes an order's lines in passes on one transaction. It deletes removedCodes, then parks each
// line whose code changes under a parking code. Then it updates each stored line by its current
// key, and finally inserts the rest.
void OrderBook::Unit::writeLines(const QString& order, const std::vector<LineToSave>& lines,
                                 const QStringList& removedCodes, bool withPrices) {
    db::Statement remove(transaction_,
                         QStringLiteral("delete from orderdtltable where id = :id and cpid = :cpid"));
    // Removed codes go first, so a code freed by a removal can be taken by another line in this
    // save.
    for (const QString& code : removedCodes) {
        remove.close();
        remove.setParam("id", order);
        remove.setParam("cpid", code);
        remove.execute();
    }
    // A line whose code changes is parked first, so that two lines may trade codes.
    db::Statement rename(
        transaction_,
        QStringLiteral("update orderdtltable set cpid = :newcpid where id = :id and cpid = :cpid"));
    // keys[index] is where line index is stored now: its stored code, its parking code after a
    // rename, or empty when the line must be inserted.
    std::vector<QString> keys(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const LineToSave& entry = lines[index];
        keys[index] = entry.storedCode;
        if (entry.storedCode.isEmpty() || entry.storedCode == entry.line.code)
            continue;
        rename.close();
        rename.setParam("id", order);
        rename.setParam("cpid", entry.storedCode);
        rename.setParam("newcpid", parkingCode(int(index)));
        rename.execute();
        keys[index] = rename.rowsAffected() > 0 ? parkingCode(int(index)) : QString();
    }
    db::Statement update(
        transaction_,
        QStringLiteral("update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, "
                       "cpdw = :cpdw, cpdj = :cpdj, cpxj = :cpxj, cpct = 0, cpsh = 0, cpms = :cpms, "
                       "CPKHID = :cpkhid, CPFZID = :cpfzid, KUOZHAN6 = :kuozhan6 where id = :id and "
                       "cpid = :cpid"));
    db::Statement updateKeepingPrice(
        transaction_,
        QStringLiteral("update orderdtltable set cpid = :newcpid, cpid2 = :cpid2, cpmc = :cpmc, "
                       "cpdw = :cpdw, cpxj = :cpmc * cpdj, cpct = 0, cpsh = 0, cpms = :cpms, "
                       "CPKHID = :cpkhid, CPFZID = :cpfzid, KUOZHAN6 = :kuozhan6 where id = :id and "
                       "cpid = :cpid"));
    db::Statement move(
        transaction_,
        QStringLiteral("update orderdtltable set KUOZHAN6 = :kuozhan6 where id = :id and cpid = :cpid"));
    std::vector<const LineToSave*> inserts;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const LineToSave& entry = lines[index];
        if (keys[index].isEmpty()) {
            inserts.push_back(&entry);
            continue;
        }
        // An unchanged line only gets its position written. A changed one gets every field, either
        // with the new price or, through updateKeepingPrice, with the stored cpdj and the amount
        // recomputed from the new quantity.
        db::Statement& statement = !entry.changed ? move : withPrices ? update : updateKeepingPrice;
        statement.close();
        if (entry.changed) {
            bindLine(statement, order, entry, withPrices);
        } else {
            statement.setParam("id", order);
            statement.setParam("kuozhan6", entry.position);
        }
        statement.setParam("cpid", keys[index]);
        statement.execute();
        // A line another workstation deleted meanwhile is stored again as the grid shows it.
        if (statement.rowsAffected() == 0)
            inserts.push_back(&entry);
    }
    db::Statement insert(
        transaction_,
        QStringLiteral("insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, "
                       "cpms, CPKHID, CPFZID, KUOZHAN6) values(:id, :newcpid, :cpid2, :cpmc, :cpdw, "
                       ":cpdj, :cpxj, 0, 0, :cpms, :cpkhid, :cpfzid, :kuozhan6)"));
    db::Statement insertWithoutPrice(
        transaction_,
        QStringLiteral("insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpxj, cpct, cpsh, cpms, "
                       "CPKHID, CPFZID, KUOZHAN6) values(:id, :newcpid, :cpid2, :cpmc, :cpdw, 0, 0, 0, "
                       ":cpms, :cpkhid, :cpfzid, :kuozhan6)"));
    // Inserts run last, after every rename and update has moved its line to its new code.
    for (const LineToSave* entry : inserts) {
        db::Statement& statement = withPrices ? insert : insertWithoutPrice;
        statement.close();
        bindLine(statement, order, *entry, withPrices);
        statement.execute();
    }
}

void OrderBook::Unit::removeLines(const QString& order, const QString& code, bool allLines, int shownCount) {
    // Raises the change count against shownCount first. A missing order throws deleted(), and a
    // moved count throws Changed inside countChange.
    if (!countChange(order, shownCount))
        throw deleted(order);
    if (allLines)
        exec(QStringLiteral("delete from orderdtltable where id = :id"), {{"id", order}});
    else
        exec(QStringLiteral("delete from orderdtltable where id = :id and cpid = :cpid"),
             {{"id", order}, {"cpid", code}});
}

void OrderBook::Unit::addPartsLine(const QString& order, const QString& code, const QString& name,
                                   double quantity, const QString& unit, double price,
                                   const QVariant& description) {
    const double amount = quantity * price;
    // When the part already has a line in the order, its quantity and amount grow: 2 at 1.5 on a
    // line of 4 gives quantity 6 and adds 3 to the amount. A new line is inserted only when no row
    // was updated.
    if (exec(QStringLiteral(
                 "update orderdtltable set cpmc=cpmc+:kh1,cpxj=cpxj+:kh2 where id=:id and cpid=:part"),
             {{"kh1", quantity}, {"kh2", amount}, {"id", order}, {"part", code}}) > 0)
        return;
    exec(QStringLiteral("insert into orderdtltable(id,cpid,cpid2,cpmc,cpdw,cpdj,cpxj,wcsl,fhsl,fhcs,"
                        "cpms)values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,0,0,0,:kh11)"),
         {{"kh1", order},
          {"kh2", code},
          {"kh3", name},
          {"kh4", quantity},
          {"kh5", unit},
          {"kh6", price},
          {"kh7", amount},
          {"kh11", description}});
}

// Inserts a minimal header, dated today and with the given delivery date, when the order does not
// exist yet; an existing header is left unchanged.
void OrderBook::Unit::ensureViewHeader(const QString& order, const QString& customer,
                                       const QString& customerName, const QDate& delivery,
                                       const QString& salesman) {
    db::Statement read(transaction_, QStringLiteral("select ODID from ORDERTABLE where ODID = :order"));
    read.setParam("order", order);
    read.execute();
    const bool exists = read.next();
    read.close();
    if (exists)
        return;
    exec(QStringLiteral("insert into ORDERTABLE(ODID, CSTID, CSTNANE, ODZDRQ, ODJHRQ, ODYWY) "
                        "values(:hk1, :hk2, :hk3, :hk4, :hk5, :hk6)"),
         {{"hk1", order},
          {"hk2", customer},
          {"hk3", customerName},
          {"hk4", QDate::currentDate()},
          {"hk5", date(delivery)},
          {"hk6", salesman}});
}

// Lines inserted here start with price and amount 0, and the caller's values must supply the other
// named parameters.
void OrderBook::Unit::insertViewLine(const QString& order, const QVariantMap& values) {
    QVariantMap params = values;
    params.insert("id", order);
    exec(QStringLiteral(
             "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, cpms, "
             "CPKHID, CPFZID, kuozhan5) values(:id, :cpid, :cpid2, :cpmc, :cpdw, 0, 0, 0, 0, :cpms, "
             ":cpkhid, :cpfzid, :kuozhan5)"),
         params);
}

QString OrderBook::Unit::viewLineName(const QString& order, const QString& code) {
    return QStringLiteral("订单 %1 的 %2").arg(order, code);
}

bool OrderBook::Unit::hasHeader(const QString& order) {
    db::Statement read(transaction_, QStringLiteral("select 1 from ordertable where odid = :id"));
    read.setParam("id", order);
    read.execute();
    return read.next();
}

bool OrderBook::Unit::hasLine(const QString& order, const QString& code) {
    db::Statement read(transaction_,
                       QStringLiteral("select 1 from orderdtltable where id = :id and cpid = :code"));
    read.setParams({{"id", order}, {"code", code}});
    read.execute();
    return read.next();
}

// shown.unchangedCondition() adds the comparison with the record as loaded, and bindTo binds its
// values. db::requireRecordWritten then gets the statement, a name for its message and a check of
// whether the line still exists.
void OrderBook::Unit::updateViewLine(const QString& order, const QString& storedCode,
                                     const QVariantMap& values, const db::LoadedRecord& shown) {
    // The price stays as the order editor set it; the amount follows the quantity at that price.
    db::Statement update(
        transaction_,
        QStringLiteral("update orderdtltable set cpid = :cpid, cpid2 = :cpid2, cpmc = :cpmc, cpdw = :cpdw, "
                       "cpxj = :cpmc * cpdj, cpms = :cpms, CPKHID = :cpkhid, CPFZID = :cpfzid, "
                       "kuozhan5 = :kuozhan5 where id = :id and cpid = :stored and ") +
            shown.unchangedCondition());
    update.setParams(values);
    update.setParam("id", order);
    update.setParam("stored", storedCode);
    shown.bindTo(update);
    update.execute();
    db::requireRecordWritten(update, viewLineName(order, storedCode),
                             [&] { return hasLine(order, storedCode); });
}

void OrderBook::Unit::removeViewLine(const QString& order, const QString& storedCode,
                                     const db::LoadedRecord& shown) {
    db::Statement remove(transaction_,
                         QStringLiteral("delete from orderdtltable where id = :id and cpid = :stored and ") +
                             shown.unchangedCondition());
    remove.setParam("id", order);
    remove.setParam("stored", storedCode);
    shown.bindTo(remove);
    remove.execute();
    db::requireRecordWritten(remove, viewLineName(order, storedCode),
                             [&] { return hasLine(order, storedCode); });
}

// Only an order not yet transferred (null, empty or "未转单") changes. The result is false otherwise,
// including for a missing order.
bool OrderBook::Unit::markTransferred(const QString& order) {
    return exec(QStringLiteral("update ordertable set oddqzt='已转单' where odid = :id and "
                               "(oddqzt is null or oddqzt='' or oddqzt='未转单')"),
                {{"id", order}}) > 0;
}

// The reverse applies only from "已转单".
bool OrderBook::Unit::markNotTransferred(const QString& order) {
    return exec(QStringLiteral("update ordertable set oddqzt='未转单' where odid = :id and oddqzt='已转单'"),
                {{"id", order}}) > 0;
}

// Creates one tracking row per line of the order, carrying the line's cpms as scbyq.
void OrderBook::Unit::startTracking(const QString& order) {
    exec(QStringLiteral(
             "insert into M_gongxu(ddid,cpid,scbyq) select id,cpid,cpms from ORDERDTLTABLE where id = :id"),
         {{"id", order}});
}

void OrderBook::Unit::stopTracking(const QString& order) {
    exec(QStringLiteral("delete from M_gongxu where ddid = :id"), {{"id", order}});
}

void OrderBook::Unit::setTakenFromStock(const QString& order, const QString& code, int count) {
    exec(QStringLiteral("update ORDERDTLTABLE set KUOZHAN9 = :n where id = :id and cpid = :cp"),
         {{"n", count}, {"id", order}, {"cp", code}});
}

void OrderBook::Unit::setProductionCounts(const QString& order, const QString& code, double finished,
                                          double blanks) {
    exec(QStringLiteral(
             "update ORDERDTLTABLE set KUOZHAN9 = :finished, kuozhan10 = :blanks where id = :id and "
             "cpid = :cp"),
         {{"finished", finished}, {"blanks", blanks}, {"id", order}, {"cp", code}});
}

// A compare-and-set on cpsh in which null counts as 0. False means the shown mark no longer holds
// or the line is gone.
bool OrderBook::Unit::moveLineMark(const QString& order, const QString& code, int shown, int to) {
    return exec(QStringLiteral("update orderdtltable set cpsh = :to where id = :id and cpid = :cp and "
                               "coalesce(cpsh, 0) = :shown"),
                {{"to", to}, {"id", order}, {"cp", code}, {"shown", shown}}) > 0;
}

bool OrderBook::Unit::writePartsPlan(const QString& key, const QString& marker, const QString& code,
                                     const QString& name, double quantity, const QString& unit, int loss,
                                     const QString& process, const QString& requirement,
                                     const db::LoadedRecord& shown) {
    // The piece rate gj belongs to the piece-rate report: a new row starts at 0, an update leaves it.
    QVariantMap params{{"key", key}, {"code", code}, {"mc", name},    {"sl", quantity},
                       {"dw", unit}, {"shl", loss},  {"gx", process}, {"yq", requirement}};
    // An empty marker means a new row, inserted at once, and the result is always true. Otherwise
    // the update is guarded by the shown record through writeShown.
    if (marker.isEmpty()) {
        exec(QStringLiteral("insert into ddsspj(ddcph,pjbh,sl,dw,dj,xj,blzt,qhse,yq,pjmc,shl,sugx) "
                            "values(:key,:code,:sl,:dw,0,0,0,0,:yq,:mc,:shl,:gx)"),
             params);
        return true;
    }
    params.insert("marker", marker);
    return writeShown(
        QStringLiteral("update ddsspj set pjbh=:code,sl=:sl,dw=:dw,dj=0,xj=0,blzt=0,qhse=0,yq=:yq,pjmc=:mc,"
                       "shl=:shl,sugx=:gx where ddcph= :key and pjbh= :marker and "),
        params, shown);
}

bool OrderBook::Unit::writeShown(const QString& sql, const QVariantMap& params,
                                 const db::LoadedRecord& shown) {
    // sql must end with "and " so that the condition joins it. The result is true when a row still
    // matched.
    db::Statement statement(transaction_, sql + shown.unchangedCondition());
    statement.setParams(params);
    shown.bindTo(statement);
    statement.execute();
    return statement.rowsAffected() > 0;
}

bool OrderBook::Unit::writeProcessPlan(const QString& key, const QString& marker, const QString& process,
                                       const QString& difficulty, double quantity, const QString& unit,
                                       const QString& requirement, const db::LoadedRecord& shown) {
    QVariantMap params{{"key", key},     {"code", process}, {"nyd", difficulty},
                       {"sl", quantity}, {"dw", unit},      {"yq", requirement}};
    // As in writePartsPlan: an empty marker inserts a row with gj 0, and any other marker updates
    // under the shown record.
    if (marker.isEmpty()) {
        exec(QStringLiteral("insert into ddcpgxtable(ddcph,gxm,nyd,gj,bdcps,dw,scbyq) "
                            "values(:key,:code,:nyd,0,:sl,:dw,:yq)"),
             params);
        return true;
    }
    params.insert("marker", marker);
    return writeShown(QStringLiteral("update ddcpgxtable set gxm=:code,nyd=:nyd,bdcps=:sl,dw=:dw,scbyq=:yq "
                                     "where ddcph= :key and gxm=:marker and "),
                      params, shown);
}

// Example: a parts row with key "01:P5" and item "X" names order "01" and product "P5", then the
// part "X".
QString OrderBook::Unit::planRowName(bool parts, const QString& key, const QString& item) {
    return QStringLiteral("订单 %1 的 %2 的%3 %4")
        .arg(key.section(QLatin1Char(':'), 0, 0), key.section(QLatin1Char(':'), 1),
             parts ? QStringLiteral("配件") : QStringLiteral("工序"), item);
}

void OrderBook::Unit::removePlanRow(bool parts, const QString& key, const QString& item,
                                    const db::LoadedRecord& shown) {
    const QString row =
        parts ? QStringLiteral("delete from ddsspj where ddcph = :key and pjbh = :item and ")
              : QStringLiteral("delete from ddcpgxtable where ddcph = :key and gxm = :item and ");
    db::Statement remove(transaction_, row + shown.unchangedCondition());
    remove.setParams({{"key", key}, {"item", item}});
    shown.bindTo(remove);
    remove.execute();
    // Tells requireRecordWritten whether the row still exists.
    db::requireRecordWritten(remove, planRowName(parts, key, item), [&] {
        db::Statement read(
            transaction_,
            parts ? QStringLiteral("select 1 from ddsspj where ddcph = :key and pjbh = :item")
                  : QStringLiteral("select 1 from ddcpgxtable where ddcph = :key and gxm = :item"));
        read.setParams({{"key", key}, {"item", item}});
        read.execute();
        return read.next();
    });
}

// Locks and reads the tracking row's three lists, each trimmed on the right; nullopt when the
// product has no tracking row.
std::optional<LineLists> OrderBook::Unit::lockedLists(const QString& order, const QString& product) {
    db::Statement query(transaction_,
                        QStringLiteral("select dqgx,wcgx,tg_gongxu from M_gongxu where ddid= :order "
                                       "and cpid= :product with lock"));
    query.setParam("order", order);
    query.setParam("product", product);
    query.execute();
    std::optional<LineLists> lists;
    if (query.next())
        lists = LineLists{trimmedRight(query.value(0)), trimmedRight(query.value(1)),
                          trimmedRight(query.value(2))};
    query.close();
    return lists;
}

QList<std::pair<QString, LineLists>> OrderBook::Unit::lockedOrderLists(const QString& order) {
    db::Statement query(
        transaction_,
        QStringLiteral("select cpid,dqgx,wcgx,tg_gongxu from M_gongxu where ddid= :order with lock"));
    query.setParam("order", order);
    query.execute();
    QList<std::pair<QString, LineLists>> rows;
    while (query.next())
        rows.append({trimmedRight(query.value(0)),
                     LineLists{trimmedRight(query.value(1)), trimmedRight(query.value(2)),
                               trimmedRight(query.value(3))}});
    query.close();
    return rows;
}

void OrderBook::Unit::writeLists(const QString& order, const QString& product, const LineLists& lists) {
    exec(QStringLiteral("update M_gongxu set dqgx= :dq, wcgx= :wc, tg_gongxu= :tg where ddid= :order and "
                        "cpid= :product"),
         {{"dq", lists.current},
          {"wc", lists.completed},
          {"tg", lists.skipped},
          {"order", order},
          {"product", product}});
}

void OrderBook::Unit::removeTracking(const QString& order, const QString& product, bool wholeOrder,
                                     const ShownTracking& shown) {
    // The rows the delete takes, locked; each line shown must still have the lists shown.
    QList<std::pair<QString, LineLists>> stored;
    // For the whole order this takes all its tracking rows; otherwise at most the one product's
    // row.
    if (wholeOrder)
        stored = lockedOrderLists(order);
    else if (const std::optional<LineLists> lists = lockedLists(order, product))
        stored.append({product, *lists});
    // Every shown line must still exist with the same three lists, and the first difference throws
    // Changed before anything is deleted. Stored rows that are not in shown are not compared.
    for (const auto& line : shown) {
        const QString& code = line.first;
        const LineLists& lists = line.second;
        const auto found =
            std::find_if(stored.cbegin(), stored.cend(),
                         [&](const std::pair<QString, LineLists>& row) { return row.first == code; });
        if (found == stored.cend())
            throw OrderRefused(
                OrderRefused::Reason::Changed, order,
                QStringLiteral("订单 %1 产品 %2 的工序资料已被另一工作站删除，本次没有删除任何内容。")
                    .arg(order, code));
        const LineLists& now = found->second;
        if (now.current != lists.current || now.completed != lists.completed || now.skipped != lists.skipped)
            throw OrderRefused(
                OrderRefused::Reason::Changed, order,
                QStringLiteral(
                    "订单 %1 产品 %2 的工序资料在本工作站显示之后已被另一工作站修改（已完成工序：%3；"
                    "当前工序：%4；跳过工序：%5），本次没有删除任何内容。")
                    .arg(order, code, now.completed, now.current, now.skipped));
    }
    if (wholeOrder)
        exec(QStringLiteral("delete from M_gongxu where ddid = :order"), {{"order", order}});
    else
        exec(QStringLiteral("delete from M_gongxu where ddid = :order and cpid = :product"),
             {{"order", order}, {"product", product}});
}

void OrderBook::Unit::setSkippedList(const QString& order, const QString& product, const QString& list) {
    exec(QStringLiteral("update M_gongxu set tg_gongxu= :list where ddid = :order and cpid = :product"),
         {{"list", list}, {"order", order}, {"product", product}});
}

void OrderBook::Unit::writeStepRecord(const ProcessStep& step, bool completion, const QString& user) {
    // The time column is XXRQ for a completion and SXRQ for a start.
    const QString time = completion ? QStringLiteral("XXRQ") : QStringLiteral("SXRQ");
    const QString key = planKey(step.order, step.product);
    db::Statement exists(transaction_,
                         QStringLiteral("select ddcph from DDCPGXTABLE where DDCPH= :key and gxm= :process"));
    exists.setParam("key", key);
    exists.setParam("process", step.process);
    exists.execute();
    // An existing plan row for this process is updated; otherwise one is inserted with nyd 'CC'
    // and gj 0.
    const bool stored = exists.next();
    exists.close();
    const ProcessRecord& r = step.record;
    exec(stored ? QStringLiteral(
                      "update ddcpgxtable set %1=:hk5,bdcps=:hk6,CSD=:hk7,CSM=:hk8,dw=:hk9,HGS=:hk10,"
                      "CBS=:hk11,BFS=:hk12,BS=:hk13,JSD=:hk14,JSM=:hk15,yy=:hk16,fzr=:hk17,scbyq=:hk18 "
                      "where DDCPH=:hk1 and gxm=:hk2")
                      .arg(time)
                : QStringLiteral(
                      "insert into ddcpgxtable(ddcph,gxm,nyd,gj,%1,bdcps,CSD,CSM,dw,HGS,CBS,BFS,BS,JSD,"
                      "JSM,yy,fzr,scbyq) values(:hk1,:hk2,'CC',0,:hk5,:hk6,:hk7,:hk8,:hk9,:hk10,:hk11,"
                      ":hk12,:hk13,:hk14,:hk15,:hk16,:hk17,:hk18)")
                      .arg(time),
         {{"hk1", key},
          {"hk2", step.process},
          {"hk5", QDateTime::currentDateTime()},
          {"hk6", r.total},
          {"hk7", r.takenOver},
          {"hk8", r.takenFrom},
          {"hk9", r.unit},
          {"hk10", r.qualified},
          {"hk11", r.defects},
          {"hk12", r.scrap},
          {"hk13", r.supplement},
          {"hk14", r.handedOver},
          {"hk15", r.handedTo},
          {"hk16", r.note},
          {"hk17", user},
          {"hk18", r.requirement}});
}

// Only the first step stamps ODSXRQ with today's date.
void OrderBook::Unit::startStep(const QString& order, const QString& status, bool firstStep) {
    exec(firstStep ? QStringLiteral(
                         "update ORDERTABLE set ODDQZT= :status, ODSXRQ= current_date where ODID= :order")
                   : QStringLiteral("update ORDERTABLE set ODDQZT= :status where ODID= :order"),
         {{"status", status}, {"order", order}});
}

// Sets the status and ODXXRQ, then records the handed-over count as the line's wcsl.
void OrderBook::Unit::completeStep(const ProcessStep& step, const QString& status) {
    exec(QStringLiteral("update ORDERTABLE set ODDQZT= :status, ODXXRQ= current_date where ODID= :order"),
         {{"status", status}, {"order", step.order}});
    exec(QStringLiteral("update ORDERDTLTABLE set wcsl= :n where ID= :order and CPID= :product"),
         {{"n", step.record.handedOver}, {"order", step.order}, {"product", step.product}});
}

// Writes a supplement as three rows. The first is a plan row under order:code with the supplement
// count, the second a tracking row with the given lists. The third is a line under the order
// number plus "X补", which remove() deletes together with the order.
void OrderBook::Unit::addSupplement(const ProcessStep& step, const QString& code,
                                    const QString& completedList, const QString& currentList,
                                    const QString& user) {
    const ProcessRecord& r = step.record;
    exec(QStringLiteral("insert into ddcpgxtable(ddcph,gxm,nyd,gj,SXRQ,bdcps,CSD,CSM,dw,HGS,CBS,"
                        "BFS,BS,JSD,JSM,yy,fzr,scbyq) values(:key,:gx,'CC',0,:now,:n,:n,:csm,"
                        ":dw,0,0,0,0,:n,:gx,:yy,:fzr,:yq)"),
         {{"key", planKey(step.order, code)},
          {"gx", step.process},
          {"now", QDateTime::currentDateTime()},
          {"n", r.supplement},
          {"csm", step.process + QStringLiteral("补数")},
          {"dw", r.unit},
          {"yy", r.note},
          {"fzr", user},
          {"yq", r.requirement}});
    exec(QStringLiteral("insert into M_GONGXU(DDID,CPID,DQGX,WCGX,SCBYQ) values(:order,:code,:dq,:wc,:yq)"),
         {{"order", step.order},
          {"code", code},
          {"dq", currentList},
          {"wc", completedList},
          {"yq", r.requirement}});
    exec(QStringLiteral("insert into ORDERDTLTABLE(ID,CPID,CPMC) values(:id,:code,:n)"),
         {{"id", step.order + QStringLiteral("X补")}, {"code", code}, {"n", r.supplement}});
}

// Returns false when no plan row has this key and process.
bool OrderBook::Unit::setPieceRate(const QString& order, const QString& code, const QString& process,
                                   double rate) {
    return exec(QStringLiteral("update DDCPGXTABLE set gj = :gj where DDCPH = :ddcph and GXM = :gxm"),
                {{"gj", rate}, {"ddcph", planKey(order, code)}, {"gxm", process}}) > 0;
}

// Locks the line and reads its shipped quantity, finished quantity and shipment count; nullopt
// when the line is missing.
std::optional<OrderBook::Unit::LineShipping> OrderBook::Unit::lockedShipping(const QString& order,
                                                                             const QString& product) {
    db::Statement check(transaction_,
                        QStringLiteral("select fhsl, wcsl, fhcs from ORDERDTLTABLE where id= :order and "
                                       "cpid= :product with lock"));
    check.setParam("order", order);
    check.setParam("product", product);
    check.execute();
    std::optional<LineShipping> result;
    if (check.next())
        result = LineShipping{check.value(0).toDouble(), check.value(1).toDouble(), check.value(2).toInt()};
    check.close();
    return result;
}

// Locks the header and reads its status, payment count and amount received. A missing order throws
// deleted().
OrderBook::Unit::PaymentState OrderBook::Unit::lockedPayments(const QString& order) {
    db::Statement read(transaction_, QStringLiteral("select oddqzt, skcs, ysk from ORDERTABLE where "
                                                    "ODID= :order for update with lock"));
    read.setParam("order", order);
    read.execute();
    if (!read.next())
        throw deleted(order);
    PaymentState state{orders::TrimRight(read.value(0).toString()), read.value(1).toInt(),
                       read.value(2).toDouble()};
    read.close();
    return state;
}

void OrderBook::Unit::shipLine(const QString& order, const QString& product, double quantity) {
    // Adds the quantity to fhsl, counts one more shipment, stamps today's date and keeps this
    // quantity as scfhs.
    exec(QStringLiteral(
             "update ORDERDTLTABLE set fhsl= fhsl+ :n, fhcs= fhcs+1, zhfhrq= current_date, scfhs= :n "
             "where id= :order and cpid= :product"),
         {{"n", quantity}, {"order", order}, {"product", product}});
}

void OrderBook::Unit::ship(const QString& order, bool final, bool setStartDate) {
    // A shipment would turn a paid order back to a shipping state: 结帐完成 is final.
    const PaymentState stored = lockedPayments(order);
    // The check runs under the header lock that lockedPayments takes.
    if (stored.status == PaidState)
        throw OrderRefused(OrderRefused::Reason::Changed, order,
                           QStringLiteral("订单 %1 已经结帐完成（收款 %2 次，累计收款 %3），不能再发货。"
                                          "本次发货没有写入任何内容。")
                               .arg(order)
                               .arg(stored.payments)
                               .arg(displayformat::formatNumber(stored.received, QStringLiteral("0.00"))));
    // A final shipment goes to finishStage with stage 1. Any other sets "发货进行中", and also stamps
    // ODSXRQ when setStartDate is true.
    if (final)
        finishStage(order, 1);
    else
        exec(setStartDate
                 ? QStringLiteral(
                       "update ORDERTABLE set ODDQZT='发货进行中', ODSXRQ= current_date where ODID= :order")
                 : QStringLiteral("update ORDERTABLE set ODDQZT='发货进行中' where ODID= :order"),
             {{"order", order}});
}

void OrderBook::Unit::pay(const QString& order, double amount, bool final) {
    // Only a non-final payment is checked against PaidState, because only its update sets ODDQZT.
    if (!final) {
        const PaymentState stored = lockedPayments(order);
        if (stored.status == PaidState)
            throw OrderRefused(
                OrderRefused::Reason::Changed, order,
                QStringLiteral("订单 %1 已经结帐完成（收款 %2 次，累计收款 %3），不能再改为“等待结帐”。"
                               "本次收款没有写入任何内容。")
                    .arg(order)
                    .arg(stored.payments)
                    .arg(displayformat::formatNumber(stored.received, QStringLiteral("0.00"))));
    }
    // Both forms count one more payment, add the amount to ysk and keep it as scsk with today's
    // date: 100 on a ysk of 250 gives 350.
    exec(final ? QStringLiteral(
                     "update ORDERTABLE set skcs= skcs+1, ysk= ysk+ :a, scsk= :a, scskrq= current_date "
                     "where ODID= :order")
               : QStringLiteral(
                     "update ORDERTABLE set ODDQZT='等待结帐', skcs= skcs+1, ysk= ysk+ :a, scsk= :a, "
                     "scskrq= current_date where ODID= :order"),
         {{"a", amount}, {"order", order}});
    if (final)
        finishStage(order, 2);
}

// Runs the stored procedure setskandfh with the stage and the order number; ship passes stage 1
// and pay passes 2.
void OrderBook::Unit::finishStage(const QString& order, int stage) {
    exec(QStringLiteral("execute procedure setskandfh(:n, :order)"), {{"n", stage}, {"order", order}});
}

} // namespace ordermgr
