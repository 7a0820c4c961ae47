/*
 * Reads and writes the process tab's data through one shared transaction: the open and the
 * finished order lines of a process, the list of process names, the stored process order, and
 * per-line production figures rendered as an HTML summary. Every query on the shared transaction
 * closes its statement and then commits. Changes to a line go through OrderBook. Saving the
 * process order runs in its own retried unit of work. Failures are not thrown to the caller: each
 * write method returns false and leaves a message in lastError_ (refused_ as well for
 * deleteTracking).
 */
#include "ordermgr/processtab/ProcessTabStore.h"

#include <QHash>
#include <QMap>

#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/ColumnTexts.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/process/ProcessLists.h"

namespace ordermgr {

namespace {

// read turns cell 0 into a formatted date time and right-trims every other cell, so the start time
// must stay first in this list.
const QString SelectedColumns =
    QStringLiteral("m.kssj,m.ddid,m.cpid,m.scbyq,m.xx,m.yy,m.wcgx,m.dqgx,m.tg_gongxu");
// Lines whose order is in this state are left out of the open lines; lines with no row in
// ordertable are kept.
const QString Stopped = QStringLiteral("停止");
// The FUZUXINXI name under which the process order text is stored.
const QString ProcessOrderRow = QStringLiteral("gx_paixu");

// The whole name as it stands in a list that is read with a ";" in front: ";电镀;" is found in
// ";二次电镀;电镀;" but not in ";二次电镀;".
QString wholeName(const QString& process) {
    return ';' + process + ';';
}

} // namespace

// A line is open for the process when neither its completed list nor its skipped list holds the
// whole name. With hideOld, only lines started in the last 30 days are kept. For example, with
// process 电镀 and wcgx "二次电镀;", position finds nothing and the line stays.
QString ProcessTabStore::openLinesSql(bool hideOld, bool descending) {
    return QStringLiteral("select ") + SelectedColumns +
           QStringLiteral(" from M_gongxu m left join ordertable o on o.odid = m.ddid "
                          "where (o.oddqzt is null or o.oddqzt <> :stopped) "
                          "and position(:done in ';' || coalesce(m.wcgx, '')) = 0 "
                          "and position(:skipped in ';' || coalesce(m.tg_gongxu, '')) = 0") +
           (hideOld ? QStringLiteral(" and m.kssj > current_date - 30") : QString()) +
           (descending ? QStringLiteral(" order by m.kssj desc") : QStringLiteral(" order by m.kssj"));
}

// Picks every ddcph with at least one row dated in the range. It then takes the maximum csd and
// hgs per process over all rows of that ddcph, including rows dated outside the range, ordered by
// ddcph.
QString ProcessTabStore::summarySql() {
    return QStringLiteral(
        "select g.ddcph, g.gxm, max(g.csd), max(g.hgs) from ddcpgxtable g "
        "join (select distinct ddcph from ddcpgxtable where xxrq >= :from and xxrq <= :to) k "
        "on k.ddcph = g.ddcph group by g.ddcph, g.gxm order by g.ddcph");
}

ProcessTabStore::ProcessTabStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book) {}

ProcessTabStore::~ProcessTabStore() = default;

QStringList ProcessTabStore::processNames() {
    // Gives the names as ColumnTexts returns them; duplicates and order are not changed here.
    const QStringList names = orders::ColumnTexts(transaction_, QStringLiteral("select GXM from GXSDTABLE"));
    transaction_.commit();
    return names;
}

// Drains the whole cursor into rows; a null start time becomes an empty cell rather than a
// formatted date.
QList<ProcessTabStore::Row> ProcessTabStore::read(db::Statement& statement) {
    QList<Row> rows;
    while (statement.fetchRaw()) {
        Row row;
        row.reserve(Columns);
        const QVariant started = statement.cellValue(0);
        row << (started.isNull() ? QString() : displayformat::formatDateTime(started.toDateTime()));
        for (int column = 1; column < Columns; ++column)
            row << orders::TrimRight(statement.cellValue(column).toString());
        rows << row;
    }
    statement.close();
    transaction_.commit();
    return rows;
}

QList<ProcessTabStore::Row> ProcessTabStore::openLines(const QString& process, bool hideOld,
                                                       bool descending) {
    // One cached statement per hideOld value. The sort direction also changes the SQL, so a kept
    // statement gets its text replaced when the direction differs from its last call.
    std::unique_ptr<db::Statement>& statement = hideOld ? openRecent_ : open_;
    const QString sql = openLinesSql(hideOld, descending);
    if (!statement)
        statement = std::make_unique<db::Statement>(transaction_, sql);
    else if (statement->sql() != sql)
        statement->setSql(sql);
    statement->setParam(QStringLiteral("stopped"), Stopped);
    // Both lists are searched for the same ';'-wrapped name, matching the ';' the SQL puts in
    // front of each stored list.
    statement->setParam(QStringLiteral("done"), wholeName(process));
    statement->setParam(QStringLiteral("skipped"), wholeName(process));
    statement->execute();
    return read(*statement);
}

// The opposite of openLines: a line that completed or skipped the process, whatever its order's
// state or age. No order by is given, so the row order is whatever the database returns.
QList<ProcessTabStore::Row> ProcessTabStore::finishedLines(const QString& process) {
    if (!finished_)
        finished_ = std::make_unique<db::Statement>(
            transaction_,
            QStringLiteral("select ") + SelectedColumns +
                QStringLiteral(" from M_gongxu m where position(:done in ';' || coalesce(m.wcgx, '')) > 0 "
                               "or position(:skipped in ';' || coalesce(m.tg_gongxu, '')) > 0"));
    finished_->setParam(QStringLiteral("done"), wholeName(process));
    finished_->setParam(QStringLiteral("skipped"), wholeName(process));
    finished_->execute();
    return read(*finished_);
}

bool ProcessTabStore::restartSkipped(const QString& order, const QString& product, const QString& process) {
    lastError_.clear();
    try {
        // The lists are read under lock inside the unit. A line that was deleted, or is no longer
        // Skipped, aborts the unit with a Changed refusal, so nothing is written.
        book_.run(order, [&](OrderBook::Unit& unit) {
            const std::optional<LineLists> stored = unit.lockedLists(order, product);
            const processlists::State now =
                stored ? processlists::stateOf(stored->current, stored->completed, stored->skipped, process)
                       : processlists::State::NotStarted;
            if (!stored || now != processlists::State::Skipped)
                throw OrderRefused(
                    OrderRefused::Reason::Changed, order,
                    QStringLiteral("订单 %1 产品 %2 的%3工序在本窗口显示之后已被另一工作站改为“%4”，本次没有"
                                   "写入任何内容，列表已重新读取。")
                        .arg(order, product, process,
                             stored ? processlists::stateName(now) : QStringLiteral("已删除")));
            // Only this process is taken off the skipped list. If it is not in the completed list
            // either, openLines shows the line again.
            unit.setSkippedList(order, product, processlists::removed(stored->skipped, process));
        });
        return true;
    } catch (const db::Error& error) {
        qWarning("process tab: %s", qUtf8Printable(error.message()));
        return false;
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
        return false;
    }
}

bool ProcessTabStore::deleteTracking(const QString& order, const QString& product, bool wholeOrder,
                                     const ShownTracking& shown) {
    lastError_.clear();
    // refused_ is set only for a refusal whose reason is not Busy; a database error or a Busy
    // refusal leaves it false.
    refused_ = false;
    try {
        book_.removeTracking(order, product, wholeOrder, shown);
        return true;
    } catch (const db::Error& error) {
        lastError_ = errortext::databaseFailure(error);
        return false;
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
        refused_ = refusal.reason() != OrderRefused::Reason::Busy;
        return false;
    }
}

QString ProcessTabStore::processOrder() {
    db::Statement query(transaction_, QStringLiteral("select text from FUZUXINXI where NAME = :name"));
    query.setParam("name", ProcessOrderRow);
    query.execute();
    // With no stored row the result is an empty string.
    const QString text = query.next() ? query.value(0).toString() : QString();
    query.close();
    transaction_.commit();
    return orders::TrimRight(text);
}

// Writes text only if the stored value still equals loaded, compared after right-trimming. For
// example, loaded "A;B" against a stored "A;B;C" throws a conflict, which ends the unit before any
// write. A missing row counts as empty, so an empty loaded value leads to the insert.
bool ProcessTabStore::saveProcessOrder(const QString& text, const QString& loaded) {
    lastError_.clear();
    try {
        db::runUnitOfWork(
            book_.attachment(),
            [&](db::Transaction& transaction) {
                // The stored rows, locked until the commit: written over only while they hold what
                // was loaded, so that another workstation's order is not lost.
                db::Statement read(transaction,
                                   QStringLiteral("select text from FUZUXINXI where name = :name with lock"));
                read.setParam("name", ProcessOrderRow);
                read.execute();
                const bool stored = read.next();
                const QString storedText = stored ? orders::TrimRight(read.value(0).toString()) : QString();
                read.close();
                if (storedText != orders::TrimRight(loaded))
                    throw db::RecordConflict(db::RecordConflict::Kind::Changed, QStringLiteral("工序排序"));
                // An existing row is updated; otherwise execution falls through to the insert
                // below.
                if (stored) {
                    db::Statement update(
                        transaction, QStringLiteral("update FUZUXINXI set text = :text where name = :name"));
                    update.setParams({{"text", text}, {"name", ProcessOrderRow}});
                    update.execute();
                    return;
                }
                db::Statement insert(
                    transaction, QStringLiteral("insert into FUZUXINXI(name, text) values(:name, :text)"));
                insert.setParams({{"text", text}, {"name", ProcessOrderRow}});
                insert.execute();
            },
            book_.retryPolicy());
        return true;
    } catch (const db::Error& error) {
        lastError_ = errortext::databaseFailure(error);
        return false;
    }
}

QList<ProcessTabStore::SummaryLine> ProcessTabStore::summary(const QDate& from, const QDate& to,
                                                             const QStringList& processes,
                                                             const QString& orderPart,
                                                             const QString& productPart) {
    db::Statement figures(transaction_, summarySql());
    figures.setParams({{"from", from}, {"to", to}});
    figures.execute();
    // key -> process -> (CSD, HGS)
    QList<QString> keys;
    QHash<QString, QHash<QString, std::pair<double, double>>> byKey;
    while (figures.next()) {
        const QString key = orders::TrimRight(figures.value(0).toString());
        if (!byKey.contains(key))
            keys << key;
        byKey[key].insert(orders::TrimRight(figures.value(1).toString()),
                          {figures.value(2).toDouble(), figures.value(3).toDouble()});
    }
    figures.close();
    transaction_.commit();

    QList<SummaryLine> lines;
    for (const QString& key : std::as_const(keys)) {
        SummaryLine line;
        // A key is split at its first ':' into order and product. A key with no ':' is all order
        // and has an empty product.
        const qsizetype colon = key.indexOf(':');
        line.order = colon < 0 ? key : key.left(colon);
        line.product = colon < 0 ? QString() : key.mid(colon + 1);
        // The limits name one order and one product, compared whole ("01" is not "101").
        if (!orderPart.isEmpty() && line.order != orderPart)
            continue;
        if (!productPart.isEmpty() && line.product != productPart)
            continue;
        const QHash<QString, std::pair<double, double>>& byProcess = byKey.value(key);
        // The start count is the first chosen process's CSD. A process with no figures for the key
        // counts as 0 in both start and qualified.
        line.start = processes.isEmpty() ? 0 : qRound(byProcess.value(processes.first()).first);
        for (const QString& process : processes)
            line.qualified << qRound(byProcess.value(process).second);
        // A start of 0 is divided as 1 so the division cannot be by zero. Example: start 200, last
        // qualified 180 gives (200-180)/200*100 = 10. Start 0 with last 5 gives -500.
        const int start = line.start == 0 ? 1 : line.start;
        const int last = line.qualified.isEmpty() ? 0 : line.qualified.last();
        line.lossPercent = double(line.start - last) / start * 100.0;
        lines << line;
    }
    return lines;
}

QString ProcessTabStore::summaryPage(const QString& from, const QString& to, const QStringList& processes,
                                     const QList<SummaryLine>& lines) {
    // from and to are used as given strings, both in the title and in the heading paragraph.
    const QString period = from + QStringLiteral(" 至 ") + to;
    QStringList html;
    html << QStringLiteral("<html><head><meta http-equiv=Content-Type content=\"text/html;charset=gb2312\">"
                           "<title>生产总结表") +
                period + QStringLiteral("</title></head><body>") + QStringLiteral("<p>生产总结表") + period +
                QStringLiteral("</p>");
    html << QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" bordercolor=\"#000000\" style=\"border-collapse:collapse;\">");
    QString header = QStringLiteral("<tr><th>订单号</th><th>产品编号</th><th>起始数</th>");
    for (const QString& process : processes)
        header += QStringLiteral("<th>") + process.toHtmlEscaped() + QStringLiteral("</th>");
    html << header + QStringLiteral("<th>损耗率</th></tr>");
    for (const SummaryLine& line : lines) {
        QString row = QStringLiteral("<tr><td>") + line.order.toHtmlEscaped() + QStringLiteral("</td><td>") +
                      line.product.toHtmlEscaped() + QStringLiteral("</td><td>") +
                      QString::number(line.start) + QStringLiteral("</td>");
        for (int qualified : line.qualified)
            row += QStringLiteral("<td>") + QString::number(qualified) + QStringLiteral("</td>");
        row += QStringLiteral("<td>") +
               displayformat::formatNumber(line.lossPercent, QStringLiteral("0.00")) +
               QStringLiteral("%</td></tr>");
        html << row;
    }
    html << QStringLiteral("</table></body></html>");
    // The lines are joined with CRLF. The meta tag declares gb2312, but this method returns a
    // QString and does no encoding itself.
    return html.join(QStringLiteral("\r\n"));
}

} // namespace ordermgr
