/*
 * Reads an order's lines and header summary for the shipping and payment window, and books
 * shipments and payments. ship and pay each run as one unit inside IBTransaction3.run. They update
 * ORDERDTLTABLE or ORDERTABLE, then moveStage puts the stage into the current list (DQGX) of the
 * order's M_gongxu lines or moves it to their completed list (WCGX). A final step also calls the
 * procedure setskandfh. Database errors come back in Outcome.error rather than as exceptions.
 */
#include "process/StageStore.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "PlainRoutines.h"
#include "Statement.h"
#include "TDataModule7.h"
#include "Transaction.h"
#include "process/ProcessLists.h"

namespace ordermgr {

namespace {

// Reads a column by name with its trailing blanks cut, so keys and shown values carry no padding.
QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

// Thrown inside ship's run when a shipment is refused; ship turns it into outcome.tooMuch naming
// the product.
struct TooMuch {
    QString product;
};

// Each line's own lists get the stage: into the current list, or moved to the completed list.
// Only the lines named when products is given.
void moveStage(TDataModule7& data, const QString& order, const QString& stage, bool final,
               const QStringList* products = nullptr) {
    // Every line of the order is read under lock, so the lists are changed from what is stored
    // now. The rows are gathered and the select is closed before the first update runs on the same
    // transaction.
    db::Statement lines(data.IBTransaction3,
                        QStringLiteral("select cpid,dqgx,wcgx from M_gongxu where ddid= :order with lock"));
    lines.setParam("order", order);
    lines.execute();
    QList<QStringList> rows;
    while (lines.next())
        rows << QStringList{text(lines, "CPID"), text(lines, "DQGX"), text(lines, "WCGX")};
    lines.close();
    db::Statement update(data.IBTransaction3, QStringLiteral("update M_gongxu set dqgx= :dq, wcgx= :wc "
                                                             "where ddid= :order and cpid= :product"));
    // With products given, lines not in it keep their lists: products {A} leaves line B untouched.
    // A final stage leaves DQGX and joins WCGX; otherwise it joins DQGX and WCGX stays as it is.
    for (const QStringList& row : rows) {
        if (products && !products->contains(row.at(0)))
            continue;
        const QString current =
            final ? processlists::removed(row.at(1), stage) : processlists::added(row.at(1), stage);
        const QString completed = final ? processlists::added(row.at(2), stage) : row.at(2);
        // A line whose lists the change leaves equal is not written.
        if (current == row.at(1) && completed == row.at(2))
            continue;
        // Closed before each rebinding so the one statement can run once per line.
        update.close();
        update.setParam("dq", current);
        update.setParam("wc", completed);
        update.setParam("order", order);
        update.setParam("product", row.at(0));
        update.execute();
    }
}

} // namespace

StageStore::StageStore(TDataModule7& data) : data_(data) {}

// Returns the order's lines in INTID order; an unknown order gives an empty list.
QList<StageLine> StageStore::lines(const QString& order) {
    db::Statement query(data_.IBTransaction3,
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
    // commitRetaining ends this read's work while the transaction stays usable for later
    // statements.
    data_.IBTransaction3.commitRetaining();
    return result;
}

// One line of header facts for the order; it is empty when ORDERTABLE has no row for it.
QString StageStore::summary(const QString& order) {
    db::Statement query(
        data_.IBTransaction3,
        QStringLiteral("select CSTID,ODHBLX,ODZK,ODDJ,ODYWY,ODDQZT,ODBDJY,skcs,ysk,scsk,scskrq "
                       "from ORDERTABLE where ODID= :order"));
    query.setParam("order", order);
    query.execute();
    QString summary;
    if (query.next()) {
        // A missing or invalid SCSKRQ is shown as 无.
        const QDate paid = query.value("SCSKRQ").toDate();
        // Money columns get two decimals, so 12.5 shows as 12.50; ODZK uses 0.## and ODBDJY is
        // shown as stored.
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
    data_.IBTransaction3.commitRetaining();
    return summary;
}

// done is true only when the whole run finished. A refused shipment sets tooMuch instead, and a
// database failure sets error.
StageStore::Outcome StageStore::ship(const QString& order, const QString& stage,
                                     const QList<Shipment>& shipments, bool final, bool setStartDate) {
    Outcome outcome;
    try {
        data_.IBTransaction3.run([&] {
            db::Statement check(
                data_.IBTransaction3,
                QStringLiteral("select fhsl, wcsl from ORDERDTLTABLE where id= :order and cpid= :product "
                               "with lock"));
            db::Statement book(
                data_.IBTransaction3,
                QStringLiteral("update ORDERDTLTABLE set fhsl= fhsl+ :n, fhcs= fhcs+1, "
                               "zhfhrq= current_date, scfhs= :n where id= :order and cpid= :product"));
            // Each product is checked under lock just before it is booked. A product listed twice
            // is therefore checked the second time against the FHSL already raised by the first.
            for (const Shipment& shipment : shipments) {
                check.close();
                check.setParam("order", order);
                check.setParam("product", shipment.product);
                check.execute();
                // Refused when the line is missing or when FHSL plus this quantity would exceed
                // WCSL; the 1e-9 absorbs rounding. With FHSL 8 and WCSL 10, a quantity of 2 passes
                // (10), but 2.5 does not (10.5).
                if (!check.next() ||
                    check.value(0).toDouble() + shipment.quantity > check.value(1).toDouble() + 1e-9)
                    throw TooMuch{shipment.product};
                check.close();
                // Adds the quantity to FHSL, counts one more shipment in FHCS, and stores today as
                // ZHFHRQ and the quantity as SCFHS.
                book.close();
                book.setParam("n", shipment.quantity);
                book.setParam("order", order);
                book.setParam("product", shipment.product);
                book.execute();
            }
            QStringList shipped;
            for (const Shipment& shipment : shipments)
                shipped << shipment.product;
            // A final shipment moves the stage on every line of the order; a partial one adds it
            // only to the lines just shipped.
            moveStage(data_, order, stage, final, final ? nullptr : &shipped);
            if (final) {
                db::Statement mark(data_.IBTransaction3,
                                   QStringLiteral("execute procedure setskandfh(1, :order)"));
                mark.setParam("order", order);
                mark.execute();
            } else {
                // A partial shipment sets ODDQZT to 发货进行中, and with setStartDate it also stores
                // today as ODSXRQ.
                db::Statement status(data_.IBTransaction3,
                                     setStartDate
                                         ? QStringLiteral("update ORDERTABLE set ODDQZT='发货进行中', "
                                                          "ODSXRQ= current_date where ODID= :order")
                                         : QStringLiteral("update ORDERTABLE set ODDQZT='发货进行中' "
                                                          "where ODID= :order"));
                status.setParam("order", order);
                status.execute();
            }
        });
        outcome.done = true;
    } catch (const TooMuch& too) {
        outcome.tooMuch = too.product;
    } catch (const db::Error& error) {
        outcome.error = error.message();
    }
    return outcome;
}

// SKCS counts up, YSK grows by amount, and SCSK and SCSKRQ hold this payment and today. A partial
// payment also sets ODDQZT to 等待结帐. A final one leaves ODDQZT alone, calls setskandfh with 2 and
// moves the stage to the completed list of every line.
StageStore::Outcome StageStore::pay(const QString& order, const QString& stage, double amount, bool final) {
    Outcome outcome;
    try {
        data_.IBTransaction3.run([&] {
            db::Statement book(
                data_.IBTransaction3,
                final ? QStringLiteral("update ORDERTABLE set skcs= skcs+1, ysk= ysk+ :a, scsk= :a, "
                                       "scskrq= current_date where ODID= :order")
                      : QStringLiteral("update ORDERTABLE set ODDQZT='等待结帐', skcs= skcs+1, "
                                       "ysk= ysk+ :a, scsk= :a, scskrq= current_date where ODID= :order"));
            book.setParam("a", amount);
            book.setParam("order", order);
            book.execute();
            if (final) {
                db::Statement mark(data_.IBTransaction3,
                                   QStringLiteral("execute procedure setskandfh(2, :order)"));
                mark.setParam("order", order);
                mark.execute();
                moveStage(data_, order, stage, true);
            }
        });
        outcome.done = true;
    } catch (const db::Error& error) {
        outcome.error = error.message();
    }
    return outcome;
}

} // namespace ordermgr
