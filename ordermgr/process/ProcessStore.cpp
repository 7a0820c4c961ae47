/*
 * Reads a line's process lists and records, and books the three process steps. The plain reads run
 * on the store's own transaction and return an empty result when the row is missing; lists,
 * supplementLineTaken and ReadLineReferences commit after reading. start, skip and complete each
 * pass a lambda through unit, which runs it as one OrderBook command for the order. Inside that
 * command, requireShown first reads the stored lists again under lock and refuses the step if the
 * process no longer stands as the window showed it. Any refusal or database error that reaches
 * unit becomes an Outcome with an error sentence and no status.
 */
#include "ordermgr/process/ProcessStore.h"

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/process/ProcessLists.h"

namespace ordermgr {

namespace {

// Looks the column up by name and trims trailing spaces. Callers pass the names in upper case,
// even where the select wrote them in lower case.
QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

// The line of an order is missing its tracking row.
struct NoTrackingRow {};

// A step refused before anything was written, with the user's sentence.
struct StepRefused {
    // Copied into Outcome::error as it stands.
    QString message;
    // Set to true only for the state mismatch in requireShown, so the window knows to read the
    // line again.
    bool changedElsewhere = false;
};

// The tracking row of M_gongxu has no leading "where", and it binds the same :order and :product
// names that orderLineParams fills.
const QString LineCondition = QStringLiteral("ddid= :order and cpid= :product");

// An order line's row of ORDERDTLTABLE and a process's row of the plan DDCPGXTABLE.
const QString OrderLineCondition = QStringLiteral(" where id= :order and cpid= :product");
// The plan row is found by planKey(order, product), which is "order:product", together with the
// process name.
const QString PlanRowCondition = QStringLiteral(" where DDCPH= :key and gxm= :process");

QVariantMap orderLineParams(const QString& order, const QString& product) {
    return {{"order", order}, {"product", product}};
}

// The key is composed here, so callers pass the order and product separately.
QVariantMap planRowParams(const QString& order, const QString& product, const QString& process) {
    return {{"key", ProcessStore::planKey(order, product)}, {"process", process}};
}

} // namespace

ProcessStore::ProcessStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book) {}

// Runs work as one OrderBook command for the order and turns each known exception into an Outcome.
template <typename Work> ProcessStore::Outcome ProcessStore::unit(const QString& order, Work&& work) {
    Outcome outcome;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            // Reset whenever the lambda is entered, so each pass of the work starts from a default
            // Outcome.
            outcome = Outcome();
            work(book, outcome);
        });
        // Reached only when run returns without throwing.
        outcome.done = true;
    } catch (const db::Error& error) {
        // The engine's text and the statement are for the log; the user gets what happened.
        outcome.error =
            QStringLiteral("数据库没有接受订单 %1 的这一步，本次没有写入任何内容（详细原因已记入日志）。")
                .arg(order);
        // Clears any status the work set before it failed, so a status is never reported for a
        // step that was not written.
        outcome.status.clear();
        // The engine's message and the failing statement go only to the log.
        qWarning("process step on order %s: %s [%s]", qUtf8Printable(order), qUtf8Printable(error.message()),
                 qUtf8Printable(error.statement()));
    } catch (const StepRefused& refusal) {
        outcome.error = refusal.message;
        outcome.changedElsewhere = refusal.changedElsewhere;
        outcome.status.clear();
    } catch (const NoTrackingRow&) {
        outcome.error = QStringLiteral("这个订单产品没有工序跟踪记录。");
        outcome.status.clear();
    } catch (const OrderRefused& refusal) {
        outcome.error = refusal.message();
        outcome.status.clear();
    }
    return outcome;
}

// Unlocked read of the tracking row; returns nothing when the order line has none.
std::optional<LineLists> ProcessStore::lists(const QString& order, const QString& product) {
    db::Statement query(transaction_,
                        QStringLiteral("select dqgx,wcgx,tg_gongxu from M_gongxu where ") + LineCondition);
    query.setParams(orderLineParams(order, product));
    query.execute();
    std::optional<LineLists> result;
    if (query.next())
        result = LineLists{text(query, "DQGX"), text(query, "WCGX"), text(query, "TG_GONGXU")};
    query.close();
    // Commits whether or not a row was found, which ends this read on the shared transaction.
    transaction_.commit();
    return result;
}

// The locked read used by the steps; a missing row aborts the whole unit through NoTrackingRow.
LineLists ProcessStore::lockedLists(OrderBook::Unit& book, const QString& order, const QString& product) {
    const std::optional<LineLists> lists = book.lockedLists(order, product);
    if (!lists)
        throw NoTrackingRow{};
    return *lists;
}

// Works out the process's state from both the stored lists and the shown lists. For example, if
// the window showed it as NotStarted but another station has since started it, now differs from
// before and the step is refused with changedElsewhere set.
LineLists ProcessStore::requireShown(OrderBook::Unit& book, const QString& order, const QString& product,
                                     const QString& process, const LineLists& shown, Step step) {
    const LineLists stored = lockedLists(book, order, product);
    using processlists::State;
    const State now = processlists::stateOf(stored.current, stored.completed, stored.skipped, process);
    const State before = processlists::stateOf(shown.current, shown.completed, shown.skipped, process);
    static const QString stepNames[] = {QStringLiteral("开始"), QStringLiteral("跳过"),
                                        QStringLiteral("完成")};
    // Indexed by the enum's value, so the array order must stay Start, Skip, Complete.
    const QString stepName = stepNames[int(step)];
    // Checked before the step rule, so a state changed elsewhere is reported as such and the
    // window reloads, not as a step that is not allowed.
    if (now != before)
        throw StepRefused{QStringLiteral("订单 %1 产品 %2 的%3工序在本窗口显示之后已被另一工作站改为“%4”"
                                         "（本窗口显示的是“%5”），本次%6没有写入任何内容，窗口已按现在的"
                                         "状态重新读取。")
                              .arg(order, product, process, processlists::stateName(now),
                                   processlists::stateName(before), stepName),
                          true};
    // A process is started or skipped only before it began, and completed only before it ended.
    const bool allowed =
        step == Step::Complete ? now == State::NotStarted || now == State::Started : now == State::NotStarted;
    // Reached only when the state matches what was shown. For example, Complete on a Started
    // process passes, while Start on a Started process is refused without changedElsewhere.
    if (!allowed)
        throw StepRefused{QStringLiteral("订单 %1 产品 %2 的%3工序现在是“%4”，不能%5，本次没有写入任何内容。")
                              .arg(order, product, process, processlists::stateName(now), stepName)};
    // The caller applies its change to the stored lists, not to the shown ones, so other changes
    // to the line are kept.
    return stored;
}

// One query adds up three counts: the tracking row of supplementCode(product), the order row under
// supplementOrder(order), and the plan row planKey(order, code) for the process. Any count above 0
// means taken. It does not commit; the caller's transaction decides that.
bool ProcessStore::supplementTaken(db::Transaction& transaction, const QString& order, const QString& product,
                                   const QString& process) {
    // The three rows a supplement line is made of; any one of them stored takes its keys.
    const QString code = supplementCode(product);
    db::Statement query(
        transaction,
        QStringLiteral("select (select count(*) from M_GONGXU where DDID= :order and CPID= :code)"
                       " + (select count(*) from ORDERDTLTABLE where ID= :line and CPID= :code)"
                       " + (select count(*) from DDCPGXTABLE where DDCPH= :key and GXM= :process)"
                       " from rdb$database"));
    query.setParams({{"order", order},
                     {"code", code},
                     {"line", supplementOrder(order)},
                     {"key", planKey(order, code)},
                     {"process", process}});
    query.execute();
    // A query that returns no row also counts as not taken.
    const bool taken = query.next() && query.value(0).toInt() > 0;
    query.close();
    return taken;
}

// The window's check before completing runs on the store's transaction and commits. complete
// repeats the check inside its own unit.
bool ProcessStore::supplementLineTaken(const QString& order, const QString& product, const QString& process) {
    const bool taken = supplementTaken(transaction_, order, product, process);
    transaction_.commit();
    return taken;
}

// Looks for the order row stored under supplementOrder(order) with the product as given. Unlike
// the other public reads, it does not commit.
bool ProcessStore::isSupplementLine(const QString& order, const QString& product) {
    db::Statement query(transaction_, QStringLiteral("select 1 from ORDERDTLTABLE") + OrderLineCondition);
    query.setParams(orderLineParams(supplementOrder(order), product));
    query.execute();
    const bool found = query.next();
    query.close();
    return found;
}

QString ProcessStore::supplementRefusal(const QString& order, const QString& product, double supplement) {
    return QStringLiteral(
               "订单 %1 产品 %2 已有补数单 %3，一个产品只能建一张补数单，本次完成没有写入任何内容；"
               "请取消勾选“完成时创建补数单”后再完成（补数 %4 仍记在本工序），这些件数另行安排补做。")
        .arg(order, product, supplementCode(product), QString::number(supplement));
}

QString ProcessStore::suppliedProduct(const QString& product) {
    // Drops a single trailing 补: "P5补" gives "P5", and "P5" is returned unchanged.
    return product.endsWith(QStringLiteral("补")) ? product.chopped(1) : product;
}

// Net quantity is CPMC minus KUOZHAN9, for example 500 − 20 = 480. unit is cleared first, so a
// missing line leaves it empty and returns 0.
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

// Returns nothing rather than 0 when the previous process has no plan row, so a stored 0 can be
// told apart from a missing row.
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

// Reads the whole plan row into a ProcessRecord; returns nothing when there is no row.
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

// Tries the product itself and then suppliedProduct(product). For "P5补" the code tries "P5补" first
// and then "P5". For a product without 补, the same code is queried twice when the row is missing.
std::pair<QString, QString> ProcessStore::ReadLineReferences(const QString& order, const QString& product) {
    db::Statement query(transaction_,
                        QStringLiteral("select CPID2,CPFZID from ORDERDTLTABLE") + OrderLineCondition);
    std::pair<QString, QString> references;
    // A supplement line's own order row holds its quantity only: its references are those of the
    // line it was made for.
    for (const QString& code : {product, suppliedProduct(product)}) {
        // Closes the statement before each rebinding and re-execution of the reused statement.
        query.close();
        query.setParams(orderLineParams(order, code));
        query.execute();
        if (query.next()) {
            // Truncated to 18 and 128 characters.
            references = {text(query, "CPID2").left(18), text(query, "CPFZID").left(128)};
            break;
        }
    }
    query.close();
    transaction_.commit();
    return references;
}

// Start: checks the shown state, writes the step record, adds the process to the current list, and
// sets the order status to the process's 生产中 text.
ProcessStore::Outcome ProcessStore::start(const ProcessStep& step, const QString& user,
                                          const LineLists& shown) {
    return unit(step.order, [&](OrderBook::Unit& book, Outcome& outcome) {
        LineLists lists = requireShown(book, step.order, step.product, step.process, shown, Step::Start);
        // Taken from the stored lists before this step changes them, and passed to startStep.
        const bool nothingCompleted = lists.completed.isEmpty();
        book.writeStepRecord(step, false, user);
        lists.current = processlists::added(lists.current, step.process);
        book.writeLists(step.order, step.product, lists);
        outcome.status = processlists::statusText(step.process, QStringLiteral("生产中"));
        book.startStep(step.order, outcome.status, nothingCompleted);
    });
}

// Skip only adds the process to the skipped list; it sets no status, so Outcome::status stays
// empty.
ProcessStore::Outcome ProcessStore::skip(const QString& order, const QString& product, const QString& process,
                                         const LineLists& shown) {
    return unit(order, [&](OrderBook::Unit& book, Outcome&) {
        LineLists lists = requireShown(book, order, product, process, shown, Step::Skip);
        lists.skipped = processlists::added(lists.skipped, process);
        book.writeLists(order, product, lists);
    });
}

ProcessStore::Outcome ProcessStore::complete(const ProcessStep& step, const QString& user,
                                             const LineLists& shown) {
    return unit(step.order, [&](OrderBook::Unit& book, Outcome& outcome) {
        LineLists lists = requireShown(book, step.order, step.product, step.process, shown, Step::Complete);
        // A supplement line is made only when it is asked for and the record's supplement quantity
        // is above 0.
        const bool supplement = step.createSupplement && step.record.supplement > 0;
        // Checked inside the unit before anything is written, so a line that already has a
        // supplement line refuses the whole completion.
        if (supplement && supplementTaken(book.transaction(), step.order, step.product, step.process))
            throw StepRefused{supplementRefusal(step.order, step.product, step.record.supplement)};
        lists.completed = processlists::added(lists.completed, step.process);
        // Moves the process from current to completed. A NotStarted process may also be completed,
        // and in that case removed has nothing to take out.
        lists.current = processlists::removed(lists.current, step.process);
        book.writeLists(step.order, step.product, lists);

        // The workers' piece records belong to the piece-rate tables; they go in the same unit.
        db::Statement piecework(
            book.transaction(),
            QStringLiteral("insert into tb_jjgz(fd_gh,fd_ddh,fd_gx,fd_cph,fd_hgs,fd_cps,fd_bfs,"
                           "fd_zs,fd_gj,fd_zj,fd_llr) values(:gh,:ddh,:gx,:cph,:hgs,:cps,:bfs,"
                           ":zs,:gj,:zj,:llr)"));
        // One insert per piecework row, reusing the prepared statement and closing it before each
        // rebinding.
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
            // The amount is qualified pieces times the rate, for example 40 × 0.5 = 20.
            piecework.setParam("zj", row.qualified * row.rate);
            piecework.setParam("llr", user);
            piecework.execute();
        }

        outcome.status = processlists::statusText(step.process, QStringLiteral("已完成"));
        book.completeStep(step, outcome.status);
        book.writeStepRecord(step, true, user);

        // Done last in the unit, so a failure here also undoes the lists, the piecework rows and
        // the status.
        if (supplement) {
            // The supplement line's current list holds this process. Its completed list holds
            // takenFrom, or is empty when takenFrom is the start mark.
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
