/*
 * Seeds three orders of three lines each, with empty process tracking, then drives and checks
 * process bookings on them. ProductionDesk keeps up to three process windows open, each opened
 * from the line's stored lists and booked later as a start, skip or completion through
 * ProcessStore, with one journal entry per booking. production::check reads the tracking lists,
 * process records, piecework sums and supplement lines back, and compares them with the journal's
 * done bookings. The stored state of every one of the 27 order, product and process steps is
 * checked, whether or not it was booked.
 */
#include "LoadProduction.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QVariant>
#include <cmath>

#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/process/ProcessLists.h"
#include "ordermgr/process/ProcessStore.h"

namespace load {

namespace {

using namespace ordermgr;

// Pieces seeded on each line, in its cpmc column; the check reads that same column as a supplement
// line's pieces.
constexpr int LinePieces = 30;
// Tolerance for comparing piece counts and amounts stored as doubles.
constexpr double PieceClose = 1e-6;

// Uniform in 0 to below-1, from the shared global generator.
int randomBelow(int below) {
    return int(QRandomGenerator::global()->bounded(below));
}

// Trailing blanks are cut so padded stored values match the plain keys: "PR1   " becomes "PR1".
// Leading blanks are kept.
QString storedText(const QVariant& value) {
    QString t = value.toString();
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// Keys are joined with '|', and the check splits supplement keys on it again, so orders and
// products must not contain '|'.
QString productionLineKey(const QString& order, const QString& product) {
    return order + '|' + product;
}
QString productionStepKey(const QString& order, const QString& product, const QString& process) {
    return order + '|' + product + '|' + process;
}

// Keeps the first 20 problems and then one "…" marker; anything after that is dropped, so a wide
// failure does not flood the report.
void noteProblem(Check& check, const QString& problem) {
    if (check.problems.size() < 20)
        check.problems << problem;
    else if (check.problems.size() == 20)
        check.problems << QStringLiteral("…");
}

} // namespace

QStringList production::orders() {
    return {"PR1", "PR2", "PR3"};
}
QStringList production::products() {
    return {"G01", "G02", "G03"};
}
QStringList production::processes() {
    return {QStringLiteral("电镀"), QStringLiteral("组装"), QStringLiteral("包装")};
}

// Each order gets one line per product with LinePieces pieces, and a tracking row whose current,
// completed and skipped lists are empty, so every process starts open. The statements are prepared
// once and rebound for each row; committing is left to the caller's transaction.
void production::seed(db::Transaction& transaction) {
    db::Statement order(transaction, "insert into ordertable(odid, cstid, cstnane, odqr, oddqzt) "
                                     "values(:id, 'C1', '负载客户', '客户确认', '已转单')");
    db::Statement line(transaction, "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpdw) "
                                    "values(:id, :code, :n, 0, '个')");
    db::Statement tracking(transaction, "insert into m_gongxu(ddid, cpid, dqgx, wcgx, tg_gongxu) "
                                        "values(:id, :code, '', '', '')");
    for (const QString& id : orders()) {
        order.setParam("id", id);
        order.execute();
        for (const QString& code : products()) {
            line.setParams({{"id", id}, {"code", code}, {"n", LinePieces}});
            line.execute();
            tracking.setParams({{"id", id}, {"code", code}});
            tracking.execute();
        }
    }
}

struct ProductionDesk::Impl {
    // A process window as it was opened: the line's lists and the pieces it offered to work on.
    struct Window {
        QString order, product, process;
        LineLists shown;
        QString previous;
        // From the line's net quantity when no process is completed yet, otherwise the previous
        // process's hand-over (0 if it has none).
        double pieces = 0;
    };

    OrderDataModule& data;
    JournalWriter& journal;
    std::function<QString()> nextTag;
    // Works on the data module's IBTransaction3, which openWindow commits.
    ProcessStore store;
    // Windows opened but not yet booked; step keeps at most three.
    QList<Window> open;

    Impl(OrderDataModule& d, JournalWriter& j, std::function<QString()> tag)
        : data(d), journal(j), nextTag(std::move(tag)), store(d.IBTransaction3, d.orderBook()) {}

    // The list must not be empty.
    template <class T> static const T& any(const QList<T>& list) {
        return list.at(randomBelow(int(list.size())));
    }

    // A line without stored lists, or a process already completed or skipped, opens no window and
    // writes no journal entry.
    void openWindow() {
        Window window{
            any(production::orders()), any(production::products()), any(production::processes()), {}, {}, 0};
        const std::optional<LineLists> lists = store.lists(window.order, window.product);
        if (!lists)
            return;
        window.shown = *lists;
        const processlists::State state =
            processlists::stateOf(lists->current, lists->completed, lists->skipped, window.process);
        // A completed or skipped process opens only to be looked at.
        if (state == processlists::State::Completed || state == processlists::State::Skipped)
            return;
        window.previous = processlists::last(lists->completed);
        window.pieces =
            window.previous.isEmpty()
                ? store.OrderLineNetQuantity(window.order, window.product, nullptr)
                : store.PreviousHandOverQuantity(window.order, window.product, window.previous).value_or(0.0);
        // Ends the reading transaction before the window waits, so it holds nothing open while
        // other commands run.
        data.IBTransaction3.commit();
        open << window;
    }

    // The state comes from the lists as shown when the window opened, not as stored now. A started
    // process is always completed; otherwise pick 0–3 starts (40%), 4 skips (10%) and 5–9
    // completes (50%).
    void book(const Window& window) {
        const processlists::State state = processlists::stateOf(window.shown.current, window.shown.completed,
                                                                window.shown.skipped, window.process);
        const int pick = randomBelow(10);
        const QString kind = state == processlists::State::Started ? production::Complete
                             : pick < 4                            ? production::Start
                             : pick < 5                            ? production::Skip
                                                                   : production::Complete;
        ProcessStep step;
        step.order = window.order;
        step.product = window.product;
        step.process = window.process;
        ProcessRecord& r = step.record;
        // By default every offered piece is qualified and handed over; starts and skips book these
        // values unchanged.
        r.total = window.pieces;
        r.takenOver = window.pieces;
        r.takenFrom = window.previous.isEmpty() ? processlists::startMark() : window.previous;
        r.unit = QStringLiteral("个");
        r.qualified = window.pieces;
        r.handedOver = window.pieces;
        int pieces = 0;
        // Example: 30 pieces and scrap 2 give 28 qualified and 28 handed over, and half the time a
        // 2-piece supplement. The qualified pieces go either all to the first worker or half to
        // each, 14 and 14.
        if (kind == production::Complete) {
            const int total = int(window.pieces);
            const int scrap = total >= 3 ? randomBelow(3) : 0;
            r.scrap = scrap;
            r.qualified = total - scrap;
            r.handedOver = r.qualified;
            r.supplement = scrap > 0 && randomBelow(2) ? scrap : 0;
            step.createSupplement = r.supplement > 0;
            // One or two workers share the pieces, as the piecework grid must add up to the step.
            const int qualified = total - scrap;
            const int first = randomBelow(2) && qualified >= 2 ? qualified / 2 : qualified;
            const QList<PieceworkRow> rows{
                {QStringLiteral("工甲"), 0.5, first, 0, 0, first},
                {QStringLiteral("工乙"), 0.4, qualified - first, 0, scrap, qualified - first + scrap}};
            // Rows whose total is zero are left out, and pieces sums the totals that remain, which
            // the check compares with the piecework table.
            for (const PieceworkRow& row : rows)
                if (row.total > 0) {
                    step.piecework << row;
                    pieces += row.total;
                }
        }
        // Start and complete take the current user; skip takes none.
        const QString user = data.CurrentUserId();
        const ProcessStore::Outcome result =
            kind == production::Start  ? store.start(step, user, window.shown)
            : kind == production::Skip ? store.skip(step.order, step.product, step.process, window.shown)
                                       : store.complete(step, user, window.shown);
        // The order goes under "line", which is where the check reads it back.
        QJsonObject entry{{"kind", kind},
                          {"tag", nextTag()},
                          {"line", step.order},
                          {"product", step.product},
                          {"process", step.process}};
        const QString& error = result.error;
        // Refused covers a change made elsewhere and the rule messages matched by substring. The
        // other-workstation message gives busy, and any other error gives failed.
        entry.insert("outcome", result.done ? outcome::Done
                                : result.changedElsewhere || error.contains(QStringLiteral("补数单")) ||
                                        error.contains(QStringLiteral("不能"))
                                    ? outcome::Refused
                                : error.contains(QStringLiteral("正在被另一工作站修改")) ? outcome::Busy
                                                                                         : outcome::Failed);
        if (!error.isEmpty())
            entry.insert("text", error);
        // Only completions carry the offered amount, the piecework pieces and the supplement
        // booked (0 when none was created), since these are what the check compares.
        if (kind == production::Complete) {
            entry.insert("amount", r.total);
            entry.insert("pieces", pieces);
            entry.insert("supplement", step.createSupplement ? r.supplement : 0.0);
        }
        journal.write(entry);
    }
};

ProductionDesk::ProductionDesk(OrderDataModule& data, JournalWriter& journal,
                               std::function<QString()> nextTag)
    : d(new Impl(data, journal, std::move(nextTag))) {}

ProductionDesk::~ProductionDesk() {
    delete d;
}

// Opens when none is open; below three, opens or books with equal chance; at three, always books.
// takeAt removes the window first, so each one is booked at most once.
void ProductionDesk::step() {
    // Up to three windows open at once, each booked a while after it was opened.
    if (d->open.isEmpty() || (d->open.size() < 3 && randomBelow(2) == 0))
        d->openWindow();
    else
        d->book(d->open.takeAt(randomBelow(int(d->open.size()))));
}

Check production::check(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{
        QStringLiteral("each process of a line completed once, its piece-rate pieces those it completed")};
    const auto rows = [&](const QString& sql) { return load::rows(transaction, sql); };
    const QStringList orderList = orders();
    // Only the seeded orders are checked, so rows written by other commands are ignored.
    const QSet<QString> ours(orderList.cbegin(), orderList.cend());

    // One tracking row per line, keyed order|product.
    QHash<QString, LineLists> lists;
    for (const QVariantList& row : rows("select ddid, cpid, dqgx, wcgx, tg_gongxu from m_gongxu"))
        if (ours.contains(storedText(row[0])))
            lists.insert(productionLineKey(storedText(row[0]), storedText(row[1])),
                         {storedText(row[2]), storedText(row[3]), storedText(row[4])});
    struct Record {
        double total = 0, qualified = 0;
    };
    // Column bdcps is read as the total and hgs as qualified.
    QHash<QString, Record> records; // plan key | process
    for (const QVariantList& row : rows("select ddcph, gxm, bdcps, hgs from ddcpgxtable"))
        records.insert(storedText(row[0]) + '|' + storedText(row[1]), {row[2].toDouble(), row[3].toDouble()});
    struct Pieces {
        double total = 0, qualified = 0;
    };
    // Piecework summed per order, product and process.
    QHash<QString, Pieces> pieces;
    for (const QVariantList& row :
         rows("select fd_ddh, fd_cph, fd_gx, sum(fd_zs), sum(fd_hgs) from tb_jjgz group by 1, 2, 3"))
        if (ours.contains(storedText(row[0])))
            pieces.insert(productionStepKey(storedText(row[0]), storedText(row[1]), storedText(row[2])),
                          {row[3].toDouble(), row[4].toDouble()});
    // Rows whose id is the supplement order of a seeded order, mapped back to the product they
    // supply. Each row is tested against all three orders.
    QHash<QString, double> supplementLines; // order | product → pieces of its supplement line
    for (const QVariantList& row : rows("select id, cpid, cpmc from orderdtltable"))
        for (const QString& order : ours)
            if (storedText(row[0]) == ProcessStore::supplementOrder(order))
                supplementLines.insert(
                    productionLineKey(order, ProcessStore::suppliedProduct(storedText(row[1]))),
                    row[2].toDouble());
    // Every supplement line must have its own tracking row, keyed by the supplement code of its
    // product.
    for (const QString& key : supplementLines.keys()) {
        const QStringList parts = key.split('|');
        if (!lists.contains(productionLineKey(parts[0], ProcessStore::supplementCode(parts[1]))))
            noteProblem(
                check,
                QStringLiteral("supplement line of %1 %2 without its tracking row").arg(parts[0], parts[1]));
    }

    struct Reported {
        int starts = 0, skips = 0, completions = 0;
        double amount = 0, pieces = 0;
    };
    QHash<QString, Reported> reported;
    QHash<QString, QList<double>> supplements; // order | product → shortfalls booked as supplement lines
    // Only done bookings count. A second completion overwrites amount and pieces, but it still
    // shows up in the counts reported below.
    for (const Entry& entry : journal) {
        const QString k = entry.kind();
        if ((k != production::Start && k != production::Skip && k != production::Complete) || !entry.done())
            continue;
        const QString order = entry.object.value("line").toString();
        const QString process = entry.object.value("process").toString();
        Reported& step = reported[productionStepKey(order, entry.product(), process)];
        if (k == production::Start)
            ++step.starts;
        else if (k == production::Skip)
            ++step.skips;
        else {
            ++step.completions;
            step.amount = entry.amount();
            step.pieces = entry.object.value("pieces").toDouble();
            const double supplement = entry.object.value("supplement").toDouble();
            if (supplement > 0)
                supplements[productionLineKey(order, entry.product())] << supplement;
        }
    }

    // Steps never booked get a zero Reported, so their lists must stay empty.
    for (const QString& order : orders())
        for (const QString& product : products()) {
            const LineLists stored = lists.value(productionLineKey(order, product));
            for (const QString& process : processes()) {
                const QString name = QStringLiteral("%1 %2 %3").arg(order, product, process);
                const Reported step = reported.value(productionStepKey(order, product, process));
                const bool completed = processlists::contains(stored.completed, process);
                const bool current = processlists::contains(stored.current, process);
                const bool skipped = processlists::contains(stored.skipped, process);
                if (step.starts > 1 || step.skips > 1 || step.completions > 1)
                    noteProblem(check, QStringLiteral("%1: started %2, skipped %3, completed %4 times")
                                           .arg(name)
                                           .arg(step.starts)
                                           .arg(step.skips)
                                           .arg(step.completions));
                // Completed only after one completion, skipped only after one skip, and current
                // only after one start with no completion. A skipped process may be in neither
                // other list. Example: a start followed by a completion leaves the process in
                // completed, not current.
                if (completed != (step.completions == 1) || skipped != (step.skips == 1) ||
                    current != (step.starts == 1 && step.completions == 0) ||
                    (skipped && (completed || current)))
                    noteProblem(check,
                                QStringLiteral("%1: lists '%2' / '%3' / '%4' after %5 starts, %6 skips, %7 "
                                               "completions reported done")
                                    .arg(name, stored.current, stored.completed, stored.skipped)
                                    .arg(step.starts)
                                    .arg(step.skips)
                                    .arg(step.completions));
                const Pieces paid = pieces.value(productionStepKey(order, product, process));
                // A process that is not completed must have no piecework paid.
                if (!completed) {
                    if (paid.total > PieceClose)
                        noteProblem(
                            check,
                            QStringLiteral("%1: %2 pieces paid, none completed").arg(name).arg(paid.total));
                    continue;
                }
                const Record record = records.value(ProcessStore::planKey(order, product) + '|' + process);
                // Paid pieces must match the process record and the journaled piecework sum, the
                // record's total must match the amount offered, and the paid qualified pieces must
                // match the record's.
                if (std::abs(paid.total - record.total) > PieceClose ||
                    std::abs(paid.total - step.pieces) > PieceClose ||
                    std::abs(record.total - step.amount) > PieceClose ||
                    std::abs(paid.qualified - record.qualified) > PieceClose)
                    noteProblem(
                        check,
                        QStringLiteral("%1: %2 pieces paid (%3 qualified) for %4 completed (%5 qualified), "
                                       "%6 reported")
                            .arg(name)
                            .arg(paid.total)
                            .arg(paid.qualified)
                            .arg(record.total)
                            .arg(record.qualified)
                            .arg(step.amount));
            }
            // At most one supplement per line is allowed. The line exists exactly when one was
            // reported done, and its pieces equal that reported shortfall.
            const QList<double> made = supplements.value(productionLineKey(order, product));
            const auto line = supplementLines.constFind(productionLineKey(order, product));
            if (made.size() > 1 || (line != supplementLines.cend()) != (made.size() == 1) ||
                (made.size() == 1 && line != supplementLines.cend() &&
                 std::abs(*line - made.first()) > PieceClose))
                noteProblem(check, QStringLiteral("%1 %2: %3 supplements reported done, supplement line %4")
                                       .arg(order, product)
                                       .arg(made.size())
                                       .arg(line == supplementLines.cend() ? QStringLiteral("missing")
                                                                           : QString::number(*line)));
        }
    return check;
}

} // namespace load
