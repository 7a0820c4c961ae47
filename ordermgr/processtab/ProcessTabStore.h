// The reads and writes of 工序管理 (the process tab).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "ordermgr/core/OrderBook.h"

namespace db {
class Transaction;
class Statement;
} // namespace db

namespace ordermgr {

// What the process tab "工序管理" reads and writes, without its widgets: the tracking rows of
// M_gongxu for one process, the finished tracking rows it deletes, the production summary over
// DDCPGXTABLE and the process order (row gx_paixu of fuzuxinxi). Process membership compares whole
// names, as the process lists do; every value is bound.
class ProcessTabStore {
public:
    // A grid row: kssj, ddid, cpid, scbyq, xx, yy, wcgx, dqgx, tg_gongxu, each right-trimmed.
    static constexpr int Columns = 9;
    using Row = QStringList;

    ProcessTabStore(db::Transaction& transaction, OrderBook& book);
    ~ProcessTabStore();

    // The processes of the settings (GXSDTABLE), in the order the database gives them.
    QStringList processNames();

    // The lines still waiting for the process or working on it: not completed, not skipped, and
    // of no stopped order ("停止"), in one query. hideOld leaves out lines tracked 30 days ago or
    // earlier; sorted by the start of tracking.
    QList<Row> openLines(const QString& process, bool hideOld, bool descending);
    // The lines that completed or skipped the process.
    QList<Row> finishedLines(const QString& process);

    // Takes a skipped process up again: it leaves the line's stored skipped list, the other
    // processes skipped there stay. Refused, with nothing written and lastError() naming the
    // process's stored state, when the line no longer has it skipped; false also on a database
    // error.
    bool restartSkipped(const QString& order, const QString& product, const QString& process);
    // Deletes the tracking of one line, or of every line of the order, while each line shown
    // (product and lists, as the grid showed them) still has the lists shown. False with the reason
    // in lastError() when one changed or went elsewhere (refused(): nothing deleted), or on a
    // database error.
    bool deleteTracking(const QString& order, const QString& product, bool wholeOrder,
                        const ShownTracking& shown);
    // Whether the last command was refused because what it changes was changed elsewhere.
    bool refused() const { return refused_; }

    // The process order as the settings keep it ("电镀,组装"); empty when there is none.
    QString processOrder();
    // Writes the process order over the one loaded (empty when there was none), adding the row
    // when there is none. A process order stored elsewhere since it was loaded is not written
    // over: db::RecordConflict naming it. False on a database error.
    bool saveProcessOrder(const QString& text, const QString& loaded);

    struct SummaryLine {
        QString order;
        QString product;
        int start = 0;        // CSD of the first process
        QList<int> qualified; // HGS of each process, in the given order
        double lossPercent = 0;
    };
    // The production summary: every plan key recorded as finished in a process between the two
    // days (both included), limited to keys containing orderPart and productPart when they are
    // not empty; the figures of all keys come from one grouped query.
    QList<SummaryLine> summary(const QDate& from, const QDate& to, const QStringList& processes,
                               const QString& orderPart = {}, const QString& productPart = {});
    // The summary as the GBK page pp.htm holds it.
    static QString summaryPage(const QString& from, const QString& to, const QStringList& processes,
                               const QList<SummaryLine>& lines);

    QString lastError() const { return lastError_; }

    // The statements of the open lines (parameters stopped, done, skipped) and of the summary's
    // figures (from, to), as they run.
    static QString openLinesSql(bool hideOld, bool descending);
    static QString summarySql();

private:
    QList<Row> read(db::Statement& statement);

    db::Transaction& transaction_;
    OrderBook& book_;
    std::unique_ptr<db::Statement> open_;
    std::unique_ptr<db::Statement> openRecent_;
    std::unique_ptr<db::Statement> finished_;
    QString lastError_;
    bool refused_ = false;
};

} // namespace ordermgr
