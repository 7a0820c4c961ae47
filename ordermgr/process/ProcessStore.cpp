#include "ordermgr/process/ProcessStore.h"

#include "DbError.h"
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

// The line of an order is missing its tracking row.
struct NoTrackingRow {};

const QString LineCondition = QStringLiteral("ddid= :order and cpid= :product");

// An order line's row of ORDERDTLTABLE and a process's row of the plan DDCPGXTABLE.
const QString OrderLineCondition = QStringLiteral(" where id= :order and cpid= :product");
const QString PlanRowCondition = QStringLiteral(" where DDCPH= :key and gxm= :process");

QVariantMap orderLineParams(const QString& order, const QString& product) {
    return {{"order", order}, {"product", product}};
}

QVariantMap planRowParams(const QString& order, const QString& product, const QString& process) {
    return {{"key", ProcessStore::planKey(order, product)}, {"process", process}};
}

} // namespace

ProcessStore::ProcessStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book) {}

template <typename Work> ProcessStore::Outcome ProcessStore::unit(const QString& order, Work&& work) {
    Outcome outcome;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            outcome = Outcome();
            work(book, outcome);
        });
        outcome.done = true;
    } catch (const db::Error& error) {
        outcome.error = error.message();
        outcome.status.clear();
        qWarning("process step: %s", qUtf8Printable(error.message()));
    } catch (const NoTrackingRow&) {
        outcome.error = QStringLiteral("这个订单产品没有工序跟踪记录。");
        outcome.status.clear();
    } catch (const OrderRefused& refusal) {
        outcome.error = refusal.message();
        outcome.status.clear();
    }
    return outcome;
}

std::optional<LineLists> ProcessStore::lists(const QString& order, const QString& product) {
    db::Statement query(transaction_,
                        QStringLiteral("select dqgx,wcgx,tg_gongxu from M_gongxu where ") + LineCondition);
    query.setParams(orderLineParams(order, product));
    query.execute();
    std::optional<LineLists> result;
    if (query.next())
        result = LineLists{text(query, "DQGX"), text(query, "WCGX"), text(query, "TG_GONGXU")};
    query.close();
    transaction_.commit();
    return result;
}

LineLists ProcessStore::lockedLists(OrderBook::Unit& book, const QString& order, const QString& product) {
    const std::optional<LineLists> lists = book.lockedLists(order, product);
    if (!lists)
        throw NoTrackingRow{};
    return *lists;
}

double ProcessStore::OrderLineNetQuantity(const QString& order, const QString& product, QString* unit) {
    db::Statement query(transaction_,
                        QStringLiteral("select CPMC,CPDW,KUOZHAN9 from ORDERDTLTABLE") + OrderLineCondition);
    query.setParams(orderLineParams(order, product));
    query.execute();
    double total = 0;
    if (unit)
        unit->clear();
    if (query.next()) {
        total = query.value("CPMC").toDouble() - query.value("KUOZHAN9").toDouble();
        if (unit)
            *unit = text(query, "CPDW");
    }
    query.close();
    return total;
}

std::optional<double> ProcessStore::PreviousHandOverQuantity(const QString& order, const QString& product,
                                                             const QString& previous) {
    db::Statement query(transaction_, QStringLiteral("select jsd from DDCPGXTABLE") + PlanRowCondition);
    query.setParams(planRowParams(order, product, previous));
    query.execute();
    std::optional<double> quantity;
    if (query.next())
        quantity = query.value(0).toDouble();
    query.close();
    return quantity;
}

std::optional<ProcessRecord> ProcessStore::record(const QString& order, const QString& product,
                                                  const QString& process) {
    db::Statement query(transaction_, QStringLiteral("select * from DDCPGXTABLE") + PlanRowCondition);
    query.setParams(planRowParams(order, product, process));
    query.execute();
    std::optional<ProcessRecord> result;
    if (query.next()) {
        ProcessRecord r;
        r.started = query.value("SXRQ").toDateTime();
        r.ended = query.value("XXRQ").toDateTime();
        r.total = query.value("BDCPS").toDouble();
        r.takenOver = query.value("CSD").toDouble();
        r.takenFrom = text(query, "CSM");
        r.unit = text(query, "DW");
        r.qualified = query.value("HGS").toDouble();
        r.defects = query.value("CBS").toDouble();
        r.scrap = query.value("BFS").toDouble();
        r.supplement = query.value("BS").toDouble();
        r.handedOver = query.value("JSD").toDouble();
        r.handedTo = text(query, "JSM");
        r.note = text(query, "YY");
        r.requirement = text(query, "SCBYQ");
        result = r;
    }
    query.close();
    return result;
}

bool ProcessStore::ProcessRecordExists(const QString& order, const QString& product, const QString& process) {
    db::Statement query(transaction_, QStringLiteral("select ddcph from DDCPGXTABLE") + PlanRowCondition);
    query.setParams(planRowParams(order, product, process));
    query.execute();
    const bool exists = query.next();
    query.close();
    return exists;
}

std::pair<QString, QString> ProcessStore::ReadLineReferences(const QString& order, const QString& product) {
    db::Statement query(transaction_,
                        QStringLiteral("select CPID2,CPFZID from ORDERDTLTABLE") + OrderLineCondition);
    query.setParams(orderLineParams(order, product));
    query.execute();
    std::pair<QString, QString> references;
    if (query.next())
        references = {text(query, "CPID2").left(18), text(query, "CPFZID").left(128)};
    query.close();
    transaction_.commit();
    return references;
}

ProcessStore::Outcome ProcessStore::start(const ProcessStep& step, const QString& user) {
    return unit(step.order, [&](OrderBook::Unit& book, Outcome& outcome) {
        LineLists lists = lockedLists(book, step.order, step.product);
        const bool nothingCompleted = lists.completed.isEmpty();
        book.writeStepRecord(step, false, user);
        lists.current = processlists::added(lists.current, step.process);
        book.writeLists(step.order, step.product, lists);
        outcome.status = processlists::statusText(step.process, QStringLiteral("生产中"));
        book.startStep(step.order, outcome.status, nothingCompleted);
    });
}

ProcessStore::Outcome ProcessStore::skip(const QString& order, const QString& product,
                                         const QString& process) {
    return unit(order, [&](OrderBook::Unit& book, Outcome&) {
        LineLists lists = lockedLists(book, order, product);
        lists.skipped = processlists::added(lists.skipped, process);
        book.writeLists(order, product, lists);
    });
}

ProcessStore::Outcome ProcessStore::complete(const ProcessStep& step, const QString& user) {
    return unit(step.order, [&](OrderBook::Unit& book, Outcome& outcome) {
        LineLists lists = lockedLists(book, step.order, step.product);
        lists.completed = processlists::added(lists.completed, step.process);
        lists.current = processlists::removed(lists.current, step.process);
        book.writeLists(step.order, step.product, lists);

        // The workers' piece records belong to the piece-rate tables; they go in the same unit.
        db::Statement piecework(
            book.transaction(),
            QStringLiteral("insert into tb_jjgz(fd_gh,fd_ddh,fd_gx,fd_cph,fd_hgs,fd_cps,fd_bfs,"
                           "fd_zs,fd_gj,fd_zj,fd_llr) values(:gh,:ddh,:gx,:cph,:hgs,:cps,:bfs,"
                           ":zs,:gj,:zj,:llr)"));
        for (const PieceworkRow& row : step.piecework) {
            piecework.close();
            piecework.setParam("gh", row.worker);
            piecework.setParam("ddh", step.order);
            piecework.setParam("gx", step.process);
            piecework.setParam("cph", step.product);
            piecework.setParam("hgs", row.qualified);
            piecework.setParam("cps", row.defects);
            piecework.setParam("bfs", row.scrap);
            piecework.setParam("zs", row.total);
            piecework.setParam("gj", row.rate);
            piecework.setParam("zj", row.qualified * row.rate);
            piecework.setParam("llr", user);
            piecework.execute();
        }

        outcome.status = processlists::statusText(step.process, QStringLiteral("已完成"));
        book.completeStep(step, outcome.status);
        book.writeStepRecord(step, true, user);

        if (step.createSupplement && step.record.supplement > 0) {
            const ProcessRecord& r = step.record;
            // A supplement of a line's first process has completed nothing yet.
            book.addSupplement(
                step, supplementCode(step.product),
                r.takenFrom == processlists::startMark() ? QString() : processlists::added({}, r.takenFrom),
                processlists::added({}, step.process), user);
        }
    });
}

} // namespace ordermgr
