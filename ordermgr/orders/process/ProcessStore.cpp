/*
 * Reads and writes a line's process tracking through one transaction, IBTransaction3: the M_gongxu
 * row holding the current, completed and skipped process lists, the per-process records in
 * DDCPGXTABLE, and status fields on ORDERTABLE and ORDERDTLTABLE. The read helpers run single
 * queries and return empty results when no row matches. The three step operations, start, skip and
 * complete, each run inside unit, which catches db::Error and NoTrackingRow and turns them into an
 * Outcome error with the status cleared. Each step first fetches the line's lists with a lock,
 * edits them through the processlists helpers and writes all three back, then writes the process
 * record and the order's status.
 */
#include "process/ProcessStore.h"

#include "DbError.h"
#include "PlainRoutines.h"
#include "Statement.h"
#include "TDataModule7.h"
#include "Transaction.h"
#include "process/ProcessLists.h"

namespace ordermgr {

namespace {

// Fetches the column by name as a string and passes it through orders::TrimRight, so every text
// field read here goes through the same call.
QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

// The line of an order is missing its tracking row.
struct NoTrackingRow {};

// Shared where-clause on the tracking table; any statement using it must bind both :order and
// :product.
const QString LineCondition = QStringLiteral("ddid= :order and cpid= :product");

} // namespace

ProcessStore::ProcessStore(TDataModule7& data) : data_(data) {}

// The work gets the Outcome by reference so it can set status. done becomes true only if
// IBTransaction3.run returns without throwing. Either caught exception leaves done false and sets
// an error message. Any other exception passes through.
template <typename Work> ProcessStore::Outcome ProcessStore::unit(Work&& work) {
    Outcome outcome;
    try {
        data_.IBTransaction3.run([&] { work(outcome); });
        outcome.done = true;
    } catch (const db::Error& error) {
        outcome.error = error.message();
        // The work may already have set status before a later statement failed (start sets it
        // before its ORDERTABLE update), so it is cleared so that a failed step reports no status.
        outcome.status.clear();
        qWarning("process step: %s", qUtf8Printable(error.message()));
    } catch (const NoTrackingRow&) {
        outcome.error = QStringLiteral("这个订单产品没有工序跟踪记录。");
        outcome.status.clear();
    }
    return outcome;
}

// Returns nullopt when the line has no tracking row. Unlike lockedLists, it commits through
// commitRetaining once the query is closed.
std::optional<LineLists> ProcessStore::lists(const QString& order, const QString& product) {
    db::Statement query(data_.IBTransaction3,
                        QStringLiteral("select dqgx,wcgx,tg_gongxu from M_gongxu where ") + LineCondition);
    query.setParam("order", order);
    query.setParam("product", product);
    query.execute();
    std::optional<LineLists> result;
    if (query.next())
        result = LineLists{text(query, "DQGX"), text(query, "WCGX"), text(query, "TG_GONGXU")};
    query.close();
    data_.IBTransaction3.commitRetaining();
    return result;
}

// The " with lock" suffix locks the fetched row within the transaction. A missing row throws
// NoTrackingRow instead of returning nothing, so unit reports it as the line having no tracking
// record.
LineLists ProcessStore::lockedLists(const QString& order, const QString& product) {
    db::Statement query(data_.IBTransaction3,
                        QStringLiteral("select dqgx,wcgx,tg_gongxu from M_gongxu where ") + LineCondition +
                            QStringLiteral(" with lock"));
    query.setParam("order", order);
    query.setParam("product", product);
    query.execute();
    if (!query.next())
        throw NoTrackingRow{};
    LineLists lists{text(query, "DQGX"), text(query, "WCGX"), text(query, "TG_GONGXU")};
    query.close();
    return lists;
}

// Writes all three lists in one update. Callers pass lists read by lockedLists in the same unit,
// so the lists they did not edit are written back as they were read.
void ProcessStore::writeLists(const QString& order, const QString& product, const LineLists& lists) {
    db::Statement update(data_.IBTransaction3,
                         QStringLiteral("update M_gongxu set dqgx= :dq, wcgx= :wc, tg_gongxu= :tg where ") +
                             LineCondition);
    update.setParam("dq", lists.current);
    update.setParam("wc", lists.completed);
    update.setParam("tg", lists.skipped);
    update.setParam("order", order);
    update.setParam("product", product);
    update.execute();
}

// Net quantity is CPMC minus KUOZHAN9. For example, 120 and 20 give 100. The unit is cleared
// first, so a missing line yields 0 and an empty unit.
double ProcessStore::OrderLineNetQuantity(const QString& order, const QString& product, QString* unit) {
    db::Statement query(
        data_.IBTransaction3,
        QStringLiteral("select CPMC,CPDW,KUOZHAN9 from ORDERDTLTABLE where id= :order and cpid= :product"));
    query.setParam("order", order);
    query.setParam("product", product);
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

// The JSD (hand-over) value of the previous process's record under planKey(order, product); 0 when
// that record does not exist.
double ProcessStore::PreviousHandOverQuantity(const QString& order, const QString& product,
                                              const QString& previous) {
    db::Statement query(data_.IBTransaction3,
                        QStringLiteral("select jsd from DDCPGXTABLE where DDCPH= :key and gxm= :process"));
    query.setParam("key", planKey(order, product));
    query.setParam("process", previous);
    query.execute();
    const double quantity = query.next() ? query.value(0).toDouble() : 0.0;
    query.close();
    return quantity;
}

// Maps one DDCPGXTABLE row into a ProcessRecord, with the two times from SXRQ and XXRQ. Returns
// nullopt when the process has no record yet.
std::optional<ProcessRecord> ProcessStore::record(const QString& order, const QString& product,
                                                  const QString& process) {
    db::Statement query(data_.IBTransaction3,
                        QStringLiteral("select * from DDCPGXTABLE where DDCPH= :key and gxm= :process"));
    query.setParam("key", planKey(order, product));
    query.setParam("process", process);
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

// Used by writeRecord to choose between update and insert.
bool ProcessStore::ProcessRecordExists(const QString& order, const QString& product, const QString& process) {
    db::Statement query(data_.IBTransaction3,
                        QStringLiteral("select ddcph from DDCPGXTABLE where DDCPH= :key and gxm= :process"));
    query.setParam("key", planKey(order, product));
    query.setParam("process", process);
    query.execute();
    const bool exists = query.next();
    query.close();
    return exists;
}

// Both values are cut to at most 18 and 128 characters. When the line is missing, both stay empty.
// Like lists, it calls commitRetaining after reading.
std::pair<QString, QString> ProcessStore::ReadLineReferences(const QString& order, const QString& product) {
    db::Statement query(
        data_.IBTransaction3,
        QStringLiteral("select CPID2,CPFZID from ORDERDTLTABLE where id= :order and cpid= :product"));
    query.setParam("order", order);
    query.setParam("product", product);
    query.execute();
    std::pair<QString, QString> references;
    if (query.next())
        references = {text(query, "CPID2").left(18), text(query, "CPFZID").left(128)};
    query.close();
    data_.IBTransaction3.commitRetaining();
    return references;
}

// The insert or update of the step's record: a start writes SXRQ, a completion XXRQ.
void ProcessStore::writeRecord(const ProcessStep& step, bool completion) {
    // Only the chosen time column is written. An update leaves the other time column as stored,
    // and an insert does not fill it.
    const QString time = completion ? QStringLiteral("XXRQ") : QStringLiteral("SXRQ");
    // The same :hk names serve both statement texts, so the bindings below apply whichever was
    // chosen.
    const bool exists = ProcessRecordExists(step.order, step.product, step.process);
    db::Statement statement(
        data_.IBTransaction3,
        exists ? QStringLiteral(
                     "update ddcpgxtable set %1=:hk5,bdcps=:hk6,CSD=:hk7,CSM=:hk8,dw=:hk9,HGS=:hk10,"
                     "CBS=:hk11,BFS=:hk12,BS=:hk13,JSD=:hk14,JSM=:hk15,yy=:hk16,fzr=:hk17,scbyq=:hk18 "
                     "where DDCPH=:hk1 and gxm=:hk2")
                     .arg(time)
               : QStringLiteral(
                     "insert into ddcpgxtable(ddcph,gxm,nyd,gj,%1,bdcps,CSD,CSM,dw,HGS,CBS,BFS,BS,JSD,"
                     "JSM,yy,fzr,scbyq) values(:hk1,:hk2,'CC',0,:hk5,:hk6,:hk7,:hk8,:hk9,:hk10,:hk11,"
                     ":hk12,:hk13,:hk14,:hk15,:hk16,:hk17,:hk18)")
                     .arg(time));
    const ProcessRecord& r = step.record;
    statement.setParam("hk1", planKey(step.order, step.product));
    statement.setParam("hk2", step.process);
    // The time written is the client's current time at the moment of writing, not a value from the
    // record.
    statement.setParam("hk5", QDateTime::currentDateTime());
    statement.setParam("hk6", r.total);
    statement.setParam("hk7", r.takenOver);
    statement.setParam("hk8", r.takenFrom);
    statement.setParam("hk9", r.unit);
    statement.setParam("hk10", r.qualified);
    statement.setParam("hk11", r.defects);
    statement.setParam("hk12", r.scrap);
    statement.setParam("hk13", r.supplement);
    statement.setParam("hk14", r.handedOver);
    statement.setParam("hk15", r.handedTo);
    statement.setParam("hk16", r.note);
    // fzr is the user of the data module at the time of writing, for both a start and a
    // completion.
    statement.setParam("hk17", data_.CurrentUserId());
    statement.setParam("hk18", r.requirement);
    statement.execute();
}

// Order within the unit: lock and read the lists, write the record with SXRQ, add the process to
// the current list, then set the order's status to the process marked 生产中.
ProcessStore::Outcome ProcessStore::start(const ProcessStep& step) {
    return unit([&](Outcome& outcome) {
        LineLists lists = lockedLists(step.order, step.product);
        // When the line has no completed process yet, ODSXRQ is also set to current_date, taken as
        // the order's start.
        const bool nothingCompleted = lists.completed.isEmpty();
        writeRecord(step, false);
        lists.current = processlists::added(lists.current, step.process);
        writeLists(step.order, step.product, lists);
        outcome.status = processlists::statusText(step.process, QStringLiteral("生产中"));
        db::Statement status(
            data_.IBTransaction3,
            nothingCompleted ? QStringLiteral("update ORDERTABLE set ODDQZT= :status, ODSXRQ= current_date "
                                              "where ODID= :order")
                             : QStringLiteral("update ORDERTABLE set ODDQZT= :status where ODID= :order"));
        status.setParam("status", outcome.status);
        status.setParam("order", step.order);
        status.execute();
    });
}

// Only adds the process to the skipped list. It writes no record and no order status, so the
// returned status stays empty.
ProcessStore::Outcome ProcessStore::skip(const QString& order, const QString& product,
                                         const QString& process) {
    return unit([&](Outcome&) {
        LineLists lists = lockedLists(order, product);
        lists.skipped = processlists::added(lists.skipped, process);
        writeLists(order, product, lists);
    });
}

// Order within the unit: move the process from current to completed, insert the piecework rows,
// set the order status with ODXXRQ, set the line's wcsl, write the record with XXRQ, then
// optionally create a supplement line.
ProcessStore::Outcome ProcessStore::complete(const ProcessStep& step) {
    return unit([&](Outcome& outcome) {
        LineLists lists = lockedLists(step.order, step.product);
        lists.completed = processlists::added(lists.completed, step.process);
        lists.current = processlists::removed(lists.current, step.process);
        writeLists(step.order, step.product, lists);

        db::Statement piecework(
            data_.IBTransaction3,
            QStringLiteral("insert into tb_jjgz(fd_gh,fd_ddh,fd_gx,fd_cph,fd_hgs,fd_cps,fd_bfs,"
                           "fd_zs,fd_gj,fd_zj,fd_llr) values(:gh,:ddh,:gx,:cph,:hgs,:cps,:bfs,"
                           ":zs,:gj,:zj,:llr)"));
        // One tb_jjgz row per worker row, all bound to this order, process and product. An empty
        // piecework list inserts nothing.
        for (const PieceworkRow& row : step.piecework) {
            // The one prepared insert is reused: it is closed before each row's parameters are
            // bound again.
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
            // zj is qualified times rate. For example, 50 qualified at a rate of 0.4 gives 20.
            piecework.setParam("zj", row.qualified * row.rate);
            piecework.setParam("llr", data_.CurrentUserId());
            piecework.execute();
        }

        outcome.status = processlists::statusText(step.process, QStringLiteral("已完成"));
        db::Statement status(data_.IBTransaction3, QStringLiteral("update ORDERTABLE set ODDQZT= :status, "
                                                                  "ODXXRQ= current_date where ODID= :order"));
        status.setParam("status", outcome.status);
        status.setParam("order", step.order);
        status.execute();

        db::Statement completed(
            data_.IBTransaction3,
            QStringLiteral("update ORDERDTLTABLE set wcsl= :n where ID= :order and CPID= :product"));
        // wcsl takes this process's handed-over quantity, replacing whatever an earlier completion
        // wrote.
        completed.setParam("n", step.record.handedOver);
        completed.setParam("order", step.order);
        completed.setParam("product", step.product);
        completed.execute();

        writeRecord(step, true);

        // Runs only when the caller asked for a supplement and the supplement quantity is
        // positive. A supplement of 0 creates nothing.
        if (step.createSupplement && step.record.supplement > 0) {
            const ProcessRecord& r = step.record;
            // The supplement is tracked under a separate product code from supplementCode. Its
            // record, tracking row and line are keyed by that code.
            const QString code = supplementCode(step.product);
            db::Statement plan(
                data_.IBTransaction3,
                QStringLiteral("insert into ddcpgxtable(ddcph,gxm,nyd,gj,SXRQ,bdcps,CSD,CSM,dw,HGS,CBS,"
                               "BFS,BS,JSD,JSM,yy,fzr,scbyq) values(:key,:gx,'CC',0,:now,:n,:n,:csm,"
                               ":dw,0,0,0,0,:n,:gx,:yy,:fzr,:yq)"));
            plan.setParam("key", planKey(step.order, code));
            plan.setParam("gx", step.process);
            plan.setParam("now", QDateTime::currentDateTime());
            plan.setParam("n", r.supplement);
            // The supplement's taken-from name is the process name followed by 补数.
            plan.setParam("csm", step.process + QStringLiteral("补数"));
            plan.setParam("dw", r.unit);
            plan.setParam("yy", r.note);
            plan.setParam("fzr", data_.CurrentUserId());
            plan.setParam("yq", r.requirement);
            plan.execute();
            db::Statement tracking(data_.IBTransaction3,
                                   QStringLiteral("insert into M_GONGXU(DDID,CPID,DQGX,WCGX,SCBYQ) "
                                                  "values(:order,:code,:dq,:wc,:yq)"));
            tracking.setParam("order", step.order);
            tracking.setParam("code", code);
            // The new tracking row starts with only this process current.
            tracking.setParam("dq", processlists::added({}, step.process));
            // A supplement of a line's first process has completed nothing yet.
            tracking.setParam("wc", r.takenFrom == processlists::startMark()
                                        ? QString()
                                        : processlists::added({}, r.takenFrom));
            tracking.setParam("yq", r.requirement);
            tracking.execute();
            db::Statement line(
                data_.IBTransaction3,
                QStringLiteral("insert into ORDERDTLTABLE(ID,CPID,CPMC) values(:id,:code,:n)"));
            // The supplement's line row uses the order id with X补 appended as ID, while its
            // tracking row above is keyed by the unchanged order id.
            line.setParam("id", step.order + QStringLiteral("X补"));
            line.setParam("code", code);
            line.setParam("n", r.supplement);
            line.execute();
        }
    });
}

} // namespace ordermgr
