#include "ordermgr/process/StageStore.h"

#include <QSet>

#include "DbError.h"
#include "DisplayFormat.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/process/ProcessLists.h"

namespace ordermgr {

namespace {

QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

struct TooMuch {
    QString product;
};

// Each named line's own lists get the stage: into the current list, or moved to the completed
// list. The order's other tracking rows (supplements still in production) are left as they are.
void moveStage(OrderBook::Unit& book, const QString& order, const QString& stage, bool final,
               const QStringList& products) {
    const QSet<QString> named(products.cbegin(), products.cend());
    for (const auto& [product, lists] : book.lockedOrderLists(order)) {
        if (!named.contains(product))
            continue;
        LineLists changed = lists;
        changed.current =
            final ? processlists::removed(lists.current, stage) : processlists::added(lists.current, stage);
        if (final)
            changed.completed = processlists::added(lists.completed, stage);
        if (changed.current == lists.current && changed.completed == lists.completed)
            continue;
        book.writeLists(order, product, changed);
    }
}

} // namespace

StageStore::StageStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book) {}

QList<StageLine> StageStore::lines(const QString& order) {
    db::Statement query(transaction_,
                        QStringLiteral("select * from ORDERDTLTABLE where id= :order order by intid"));
    query.setParam("order", order);
    query.execute();
    QList<StageLine> result;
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
        result << line;
    }
    query.close();
    transaction_.commit();
    return result;
}

QString StageStore::summary(const QString& order) {
    db::Statement query(
        transaction_, QStringLiteral("select CSTID,ODHBLX,ODZK,ODDJ,ODYWY,ODDQZT,ODBDJY,skcs,ysk,scsk,scskrq "
                                     "from ORDERTABLE where ODID= :order"));
    query.setParam("order", order);
    query.execute();
    QString summary;
    if (query.next()) {
        const QDate paid = query.value("SCSKRQ").toDate();
        const auto money = [&](const char* column) {
            return displayformat::formatNumber(query.value(QString::fromLatin1(column)).toDouble(),
                                               QStringLiteral("0.00"));
        };
        summary = QStringLiteral("客户编号：") + text(query, "CSTID") + QStringLiteral("  业务员：") +
                  text(query, "ODYWY") + QStringLiteral("  订单状态：") + text(query, "ODDQZT") +
                  QStringLiteral("  定金：") + money("ODDJ") + QStringLiteral("  折扣：") +
                  displayformat::formatNumber(query.value("ODZK").toDouble(), QStringLiteral("0.##")) +
                  QStringLiteral("  本单总额：") + text(query, "ODBDJY") + QStringLiteral("  收款次数：") +
                  QString::number(query.value("SKCS").toInt()) + QStringLiteral("次  上次收款：") +
                  money("SCSK") + QStringLiteral("  上次收款日期：") +
                  (paid.isValid() ? displayformat::formatDate(paid) : QStringLiteral("无")) +
                  QStringLiteral("  累计收款：") + money("YSK");
    }
    query.close();
    transaction_.commit();
    return summary;
}

StageStore::Outcome StageStore::ship(const QString& order, const QString& stage, const QStringList& lines,
                                     const QList<Shipment>& shipments, bool final, bool setStartDate) {
    Outcome outcome;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            for (const Shipment& shipment : shipments) {
                const auto line = book.lockedShipping(order, shipment.product);
                if (!line || line->first + shipment.quantity > line->second + 1e-9)
                    throw TooMuch{shipment.product};
                book.shipLine(order, shipment.product, shipment.quantity);
            }
            QStringList shipped;
            for (const Shipment& shipment : shipments)
                shipped << shipment.product;
            moveStage(book, order, stage, final, final ? lines : shipped);
            book.ship(order, final, setStartDate);
        });
        outcome.done = true;
    } catch (const TooMuch& too) {
        outcome.tooMuch = too.product;
    } catch (const db::Error& error) {
        outcome.error = error.message();
    } catch (const OrderRefused& refusal) {
        outcome.error = refusal.message();
    }
    return outcome;
}

StageStore::Outcome StageStore::pay(const QString& order, const QString& stage, const QStringList& lines,
                                    double amount, bool final) {
    Outcome outcome;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            book.pay(order, amount, final);
            if (final)
                moveStage(book, order, stage, true, lines);
        });
        outcome.done = true;
    } catch (const db::Error& error) {
        outcome.error = error.message();
    } catch (const OrderRefused& refusal) {
        outcome.error = refusal.message();
    }
    return outcome;
}

} // namespace ordermgr
