/*
 * Reads an order's lines and header for the shipping and payment window, and books shipments and
 * payments on that order. view runs two bound queries in the store's transaction and commits. ship
 * and pay each pass a lambda to booking, which runs it through the order book and turns any
 * refusal or failure into an Outcome. Inside each lambda the locked rows are checked against the
 * StageView the window showed, and the write calls (shipLine, ship, pay, moveStage) come only
 * after every check has passed. As a result, a refusal is thrown before anything is written.
 */
#include "ordermgr/process/StageStore.h"

#include <QSet>
#include <cmath>

#include "DbError.h"
#include "DisplayFormat.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/process/ProcessLists.h"

namespace ordermgr {

namespace {

// Every text column read by view goes through TrimRight. This is why StageView::status and each
// product are held without trailing blanks.
QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

// Thrown from inside the ship lambda to abandon the whole booking. booking reports the product in
// Outcome::tooMuch and logs nothing.
struct TooMuch {
    QString product;
};

// Two fixed decimals, used for the deposit, the last payment and the total received in the summary
// and in refusal texts.
QString money(double value) {
    return displayformat::formatNumber(value, QStringLiteral("0.00"));
}

// Totals compared as the window shows them: to the cent.
bool sameAmount(double stored, double shown) {
    // Example: stored 100.004 against shown 100.00 differs by 0.004, so they count as the same.
    // Stored 100.006 differs by 0.006, which counts as changed.
    return std::abs(stored - shown) < 0.005;
}

// Each named line's own lists get the stage: into the current list, or moved to the completed
// list. The order's other tracking rows (supplements still in production) are left as they are.
void moveStage(OrderBook::Unit& book, const QString& order, const QString& stage, bool final,
               const QStringList& products) {
    // Membership goes through a set, so a product named twice is handled once, and tracking rows
    // of unnamed products are skipped.
    const QSet<QString> named(products.cbegin(), products.cend());
    for (const auto& [product, lists] : book.lockedOrderLists(order)) {
        if (!named.contains(product))
            continue;
        LineLists changed = lists;
        // In progress adds the stage to the current list. Final takes it out of current and adds
        // it to completed.
        changed.current =
            final ? processlists::removed(lists.current, stage) : processlists::added(lists.current, stage);
        if (final)
            changed.completed = processlists::added(lists.completed, stage);
        // Only a line whose lists actually differ is written back, so an unchanged line gets no
        // write.
        if (changed.current == lists.current && changed.completed == lists.completed)
            continue;
        book.writeLists(order, product, changed);
    }
}

} // namespace

// Holds references only, so the transaction and the order book must outlive the store.
StageStore::StageStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book) {}

// Lines come in intid order. When no header row exists, status, payments, received and summary
// keep their defaults (empty, 0, 0, empty).
StageView StageStore::view(const QString& order) {
    StageView view;
    db::Statement query(transaction_,
                        QStringLiteral("select * from ORDERDTLTABLE where id= :order order by intid"));
    query.setParam("order", order);
    query.execute();
    while (query.next()) {
        StageLine line;
        line.product = text(query, "CPID");
        line.ordered = query.value("CPMC").toDouble();
        line.completed = query.value("WCSL").toDouble();
        line.shipments = query.value("FHCS").toInt();
        line.lastShipped = query.value("SCFHS").toDouble();
        line.unitPrice = query.value("CPDJ").toDouble();
        line.lastShipment = query.value("ZHFHRQ").toDate();
        line.shipped = query.value("FHSL").toDouble();
        line.unit = text(query, "CPDW");
        view.lines << line;
    }
    query.close();

    db::Statement header(
        transaction_, QStringLiteral("select CSTID,ODHBLX,ODZK,ODDJ,ODYWY,ODDQZT,ODBDJY,skcs,ysk,scsk,scskrq "
                                     "from ORDERTABLE where ODID= :order"));
    header.setParam("order", order);
    header.execute();
    // Only the first header row is used.
    if (header.next()) {
        view.status = text(header, "ODDQZT");
        view.payments = header.value("SKCS").toInt();
        view.received = header.value("YSK").toDouble();
        // A null payment date fails isValid and is shown as "无".
        const QDate paid = header.value("SCSKRQ").toDate();
        view.summary =
            QStringLiteral("客户编号：") + text(header, "CSTID") + QStringLiteral("  业务员：") +
            text(header, "ODYWY") + QStringLiteral("  订单状态：") + view.status +
            QStringLiteral("  定金：") + money(header.value("ODDJ").toDouble()) + QStringLiteral("  折扣：") +
            displayformat::formatNumber(header.value("ODZK").toDouble(), QStringLiteral("0.##")) +
            QStringLiteral("  本单总额：") + text(header, "ODBDJY") + QStringLiteral("  收款次数：") +
            QString::number(view.payments) + QStringLiteral("次  上次收款：") +
            money(header.value("SCSK").toDouble()) + QStringLiteral("  上次收款日期：") +
            (paid.isValid() ? displayformat::formatDate(paid) : QStringLiteral("无")) +
            QStringLiteral("  累计收款：") + money(view.received);
    }
    header.close();
    // The reads are committed here, so the view is not held under any lock. For this reason, ship
    // and pay re-read the rows under lock and compare them with this view.
    transaction_.commit();
    return view;
}

namespace {

// The order's stored state in the words of the window's summary.
QString storedState(const OrderBook::Unit::PaymentState& stored) {
    // An empty stored status is written as "无", the same way the summary-style messages show it.
    return QStringLiteral("订单状态“%1”，收款次数 %2 次，累计收款 %3")
        .arg(stored.status.isEmpty() ? QStringLiteral("无") : stored.status)
        .arg(stored.payments)
        .arg(money(stored.received));
}

// Reason::Changed makes booking set Outcome::changed. "what" names the kind of booking in the
// message.
OrderRefused bookedElsewhere(const QString& order, const QString& now, const QString& what) {
    return OrderRefused(
        OrderRefused::Reason::Changed, order,
        QStringLiteral("订单 %1 在本窗口显示之后已被另一工作站修改，现在是：%2。本次%3没有写入"
                       "任何内容，窗口已重新读取该订单。")
            .arg(order, now, what));
}

} // namespace

// done is set only when run returns normally. Each catch leaves done false: TooMuch fills tooMuch,
// db::Error is logged with the engine's text and replaced by a fixed Chinese message, and
// OrderRefused passes its message on, setting changed only for Reason::Changed. Any other
// exception leaves this function.
template <class Work> StageStore::Outcome StageStore::booking(const QString& order, Work&& work) {
    Outcome outcome;
    try {
        book_.run(order, [&](OrderBook::Unit& unit) { work(unit); });
        outcome.done = true;
    } catch (const TooMuch& too) {
        outcome.tooMuch = too.product;
    } catch (const db::Error& error) {
        qWarning("booking on order %s failed: %s", qUtf8Printable(order), qUtf8Printable(error.message()));
        outcome.error = QStringLiteral("订单 %1 写入数据库出错，本次操作没有写入任何内容。").arg(order);
    } catch (const OrderRefused& refusal) {
        outcome.changed = refusal.reason() == OrderRefused::Reason::Changed;
        outcome.error = refusal.message();
    }
    return outcome;
}

StageStore::Outcome StageStore::ship(const QString& order, const QString& stage, const QStringList& lines,
                                     const QList<Shipment>& shipments, bool final, bool setStartDate,
                                     const StageView* shown) {
    return booking(order, [&](OrderBook::Unit& book) {
        const OrderBook::Unit::PaymentState header = book.lockedPayments(order);
        // Each shipment is checked against the stored shipped total. A missing line also counts as
        // too much. Example: completed 10, shipped 8; a shipment of 2 gives 10, which is not above
        // 10 + 1e-9, so it passes. A shipment of 2.5 is refused.
        for (const Shipment& shipment : shipments) {
            const auto line = book.lockedShipping(order, shipment.product);
            if (!line || line->shipped + shipment.quantity > line->completed + 1e-9)
                throw TooMuch{shipment.product};
        }
        // The comparison runs only when the caller passes what it showed. Every difference is
        // collected, so the message lists them all, joined with full-width commas.
        if (shown) {
            QStringList changed;
            if (header.status != shown->status)
                changed << QStringLiteral("订单状态“%1”")
                               .arg(header.status.isEmpty() ? QStringLiteral("无") : header.status);
            for (const StageLine& line : shown->lines) {
                const auto stored = book.lockedShipping(order, line.product);
                if (!stored)
                    changed << QStringLiteral("%1 已被删除").arg(line.product);
                else if (!sameAmount(stored->shipped, line.shipped) || stored->shipments != line.shipments)
                    changed << QStringLiteral("%1 累计实发 %2，发货 %3 次")
                                   .arg(line.product,
                                        displayformat::formatNumber(stored->shipped, QStringLiteral("0.##")))
                                   .arg(stored->shipments);
            }
            if (!changed.isEmpty())
                throw bookedElsewhere(order, changed.join(QStringLiteral("，")), QStringLiteral("发货"));
        }
        // The writes start only after all the checks above have passed.
        for (const Shipment& shipment : shipments)
            book.shipLine(order, shipment.product, shipment.quantity);
        QStringList shipped;
        for (const Shipment& shipment : shipments)
            shipped << shipment.product;
        // A final booking moves the stage on the lines on view. An in-progress booking touches
        // only the shipped products. Example: lines A, B and C with a shipment of A only gives A
        // the stage in its current list.
        moveStage(book, order, stage, final, final ? lines : shipped);
        // The order-level shipping record is written after the per-line lists are updated.
        book.ship(order, final, setStartDate);
    });
}

StageStore::Outcome StageStore::pay(const QString& order, const QString& stage, const QStringList& lines,
                                    double amount, bool final, const StageView* shown) {
    return booking(order, [&](OrderBook::Unit& book) {
        const OrderBook::Unit::PaymentState stored = book.lockedPayments(order);
        // The status, the number of payments and the amount received (to the cent) must all still
        // match what was shown before book.pay runs.
        if (shown && (stored.status != shown->status || stored.payments != shown->payments ||
                      !sameAmount(stored.received, shown->received)))
            throw bookedElsewhere(order, storedState(stored), QStringLiteral("收款"));
        book.pay(order, amount, final);
        // Only a final payment moves the stage on the lines. An in-progress payment leaves every
        // line's lists alone.
        if (final)
            moveStage(book, order, stage, true, lines);
    });
}

} // namespace ordermgr
