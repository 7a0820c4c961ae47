/*
 * Keeps the piece-rate lines of each order and process in a local table (ddtable) and moves them
 * to and from the server. copyFromServer fills the table from DDCPGXTABLE. The window reads it
 * back through lines or fill and writes each edited line with save. submitRates sends changed
 * rates to the server, checked against ygj, the rate last known to be held there. Columns fixes
 * the column order that lines, fill and lineOf all rely on, and lineOf reads by position. The
 * formula helpers replace each column token of a subtotal formula with the line's value and then
 * evaluate the result.
 */
#include "ordermgr/piecereport/PieceReportStore.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

#include "DisplayFormat.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"

namespace piecereport {

using ordermgr::orders::EvalPercentExpression;
using ordermgr::orders::TrimRight;

// lineOf reads by these positions (ddid first, gx thirteenth), so a change of order here must be
// matched there.
const QStringList& PieceReportStore::Columns() {
    static const QStringList columns{"ddid", "cpid", "gj", "bds",  "bs", "zps", "cps",
                                     "bfs",  "xj",   "bz", "xxrq", "dj", "gx"};
    return columns;
}

// Every step can be repeated, so opening an existing file keeps its rows. A file without ygj gets
// the column, with null in each existing row.
void PieceReportStore::open(const QString& folder) {
    local_.open(QDir(folder).filePath(LocalFileName));
    local_.exec(QStringLiteral(
        "create table if not exists ddtable (ddid text not null, cpid text not null, gj real default 0, "
        "bds integer default 0, bs integer default 0, zps integer default 0, cps integer default 0, "
        "bfs integer default 0, xj real default 0, bz text, xxrq date, dj real default 0, gx text not null, "
        "primary key (ddid, gx, cpid))"));
    // ygj: the rate as copied from the server, which a submission expects the server to hold
    // still. Files made before it was kept have it empty.
    QStringList columns;
    // A select of no rows still reports the column names, which is how the presence of ygj is
    // tested.
    local_.query(QStringLiteral("select * from ddtable limit 0"), {}, &columns);
    if (!columns.contains(QStringLiteral("ygj"), Qt::CaseInsensitive))
        local_.exec(QStringLiteral("alter table ddtable add column ygj real"));
}

namespace {

// Reads by position, so the row must come from a select of Columns in that order.
PieceLine lineOf(const localdb::Row& row) {
    PieceLine line;
    line.ddid = row[0].toString();
    line.cpid = row[1].toString();
    line.gj = row[2].toDouble();
    line.bds = row[3].toLongLong();
    line.bs = row[4].toLongLong();
    line.zps = row[5].toLongLong();
    line.cps = row[6].toLongLong();
    line.bfs = row[7].toLongLong();
    line.xj = row[8].toDouble();
    line.bz = row[9].toString();
    line.xxrq = row[10];
    line.dj = row[11].toDouble();
    line.gx = row[12].toString();
    return line;
}

// Rounds to the nearest whole number, with halves away from zero: 2.5 becomes 3 and -2.5 becomes
// -3.
qlonglong whole(const QVariant& value) {
    return qlonglong(std::llround(value.toDouble()));
}

} // namespace

// Lines come back in insertion order (rowid), which is the order copyFromServer met them.
std::vector<PieceLine> PieceReportStore::lines(const QString& orderId, const QString& process) {
    std::vector<PieceLine> result;
    for (const localdb::Row& row :
         local_.query(QStringLiteral("select %1 from ddtable where ddid = ? and gx = ? order by rowid")
                          .arg(Columns().join(',')),
                      {orderId, process}))
        result.push_back(lineOf(row));
    return result;
}

void PieceReportStore::fill(db::Dataset& dataset, const QString& orderId, const QString& process) {
    local_.fill(dataset,
                QStringLiteral("select %1 from ddtable where ddid = ? and gx = ? order by rowid")
                    .arg(Columns().join(',')),
                {orderId, process});
}

// The server keys its rows "<order>:<code>". The colon keeps order "A1" from matching rows of
// "A10", whose keys begin "A10:". Each row copied replaces any local row with the same order,
// process and code, so the server's counts and rate overwrite local values. xj is set to qualified
// × rate, dj to 0, and ygj records the rate copied. Returns how many rows were written, which is 0
// when the server holds none.
int PieceReportStore::copyFromServer(db::Transaction& server, const QString& orderId,
                                     const QString& process) {
    const QString prefix = orderId + ':';
    db::Statement read(
        server, QStringLiteral("select DDCPH, GXM, gj, BDCPS, bs, HGS, CBS, BFS, xxrq from DDCPGXTABLE "
                               "where DDCPH starting with :prefix and GXM = :gxm"));
    read.setParam("prefix", prefix);
    read.setParam("gxm", process);
    read.execute();
    int copied = 0;
    local_.transaction([&] {
        while (read.next()) {
            // The key is trimmed before the check, and only the part after the prefix becomes
            // cpid.
            const QString key = read.value(0).toString().trimmed();
            if (!key.startsWith(prefix))
                continue;
            const double rate = read.value(2).toDouble();
            const QVariant left = read.value(8);
            // Example: HGS 120 at rate 0.35 gives xj 42. A null xxrq stays null instead of
            // becoming an invalid date.
            local_.exec(
                QStringLiteral("insert or replace into ddtable (ddid, cpid, gx, gj, ygj, bds, bs, zps, cps, "
                               "bfs, xj, xxrq, dj) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {orderId, key.mid(prefix.size()), read.value(1).toString().trimmed(), rate, rate,
                 whole(read.value(3)), whole(read.value(4)), whole(read.value(5)), whole(read.value(6)),
                 whole(read.value(7)), read.value(5).toDouble() * rate,
                 left.isNull() ? QVariant() : QVariant(left.toDate())});
            ++copied;
        }
    });
    read.close();
    return copied;
}

void PieceReportStore::save(const PieceLine& line) {
    local_.exec(
        QStringLiteral("update ddtable set gj = ?, bds = ?, bs = ?, zps = ?, cps = ?, bfs = ?, xj = ?, "
                       "bz = ?, xxrq = ?, dj = ? where ddid = ? and gx = ? and cpid = ?"),
        {line.gj, line.bds, line.bs, line.zps, line.cps, line.bfs, line.xj, line.bz, line.xxrq, line.dj,
         line.ddid, line.gx, line.cpid});
}

void PieceReportStore::remove(const QString& orderId, const QString& process, bool allProcesses) {
    if (allProcesses)
        local_.exec(QStringLiteral("delete from ddtable where ddid = ?"), {orderId});
    else
        local_.exec(QStringLiteral("delete from ddtable where ddid = ? and gx = ?"), {orderId, process});
}

namespace {

// Rates count as equal within a relative tolerance of 1e-9, which becomes an absolute 1e-9 for
// values below 1. Example: 2.5 and 2.5000000001 differ by 1e-10, which is below 2.5e-9, so they
// count as the same.
bool sameRate(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

// Writes one line for all missing codes and one line per rate changed elsewhere, each showing both
// rates with up to six decimals. The invitation to submit again appears only when something was
// changed elsewhere, because submitRates has by then made that stored rate the copied one.
QString PieceReportStore::RateSubmission::refusalText(const QString& process) const {
    QStringList lines;
    if (!missing.isEmpty())
        lines << QStringLiteral("服务器上找不到以下产品在工序“%1”的记录：%2")
                     .arg(process, missing.join(QStringLiteral("、")));
    for (const ChangedElsewhere& changed : changedElsewhere)
        lines << QStringLiteral("产品 %1 在工序“%2”的工价已被其他工作站改为 %3（本机读取时为 %4）。")
                     .arg(TrimRight(changed.code), process,
                          displayformat::formatNumber(changed.stored, QStringLiteral("0.######")),
                          displayformat::formatNumber(changed.copied, QStringLiteral("0.######")));
    QString text = QStringLiteral("工价没有提交，服务器上的工价都没有改动。\n") + lines.join('\n');
    if (!changedElsewhere.empty())
        text += QStringLiteral("\n如仍要以本机的工价覆盖，请再次点击“提交工价”。");
    return text;
}

// Works in three steps. It picks the lines whose rate differs from ygj or that have no ygj. It
// checks and writes them on the server in one OrderBook unit. It then records the outcome in the
// local ygj column. When no line changed, it returns an empty result with submitted 0 and never
// touches the server.
PieceReportStore::RateSubmission PieceReportStore::submitRates(db::Transaction& server,
                                                               const QString& orderId, const QString& process,
                                                               const std::vector<PieceLine>& lines) {
    // The rates copied from the server, by code as the lines hold it; empty where unknown.
    QHash<QString, QVariant> copiedRates;
    // Keys are cpid exactly as stored, the same text the lines carry. TrimRight is applied only
    // when the server key is built.
    for (const localdb::Row& row : local_.query(
             QStringLiteral("select cpid, ygj from ddtable where ddid = ? and gx = ?"), {orderId, process}))
        copiedRates.insert(row[0].toString(), row[1]);
    struct Change {
        const PieceLine* line;
        std::optional<double> copied;
    };
    std::vector<Change> changes;
    // A line whose cpid has no local row also gets null here, so it is sent unchecked.
    for (const PieceLine& line : lines) {
        const QVariant copied = copiedRates.value(line.cpid);
        if (copied.isNull())
            changes.push_back({&line, std::nullopt});
        else if (!sameRate(copied.toDouble(), line.gj))
            changes.push_back({&line, copied.toDouble()});
    }
    // The rate the server is now known to hold for a line.
    const auto setCopiedRate = [&](const QString& code, double rate) {
        local_.exec(QStringLiteral("update ddtable set ygj = ? where ddid = ? and gx = ? and cpid = ?"),
                    {rate, orderId, process, code});
    };
    RateSubmission result;
    if (changes.empty())
        return result;
    struct Refused {};
    ordermgr::OrderBook book(server.attachment());
    try {
        book.run(orderId, [&](ordermgr::OrderBook::Unit& unit) {
            // Starting from an empty result makes the counts describe only this pass of the
            // callback.
            result = RateSubmission{};
            // The row is read with lock, so no other transaction can change the rate between the
            // check and the write within this unit.
            db::Statement stored(unit.transaction(),
                                 QStringLiteral("select gj from DDCPGXTABLE where DDCPH = :ddcph and "
                                                "GXM = :gxm with lock"));
            for (const Change& change : changes) {
                const QString code = TrimRight(change.line->cpid);
                stored.setParam("ddcph", orderId + ':' + code);
                stored.setParam("gxm", process);
                stored.execute();
                const std::optional<double> rate =
                    stored.next() ? std::optional<double>(stored.value(0).toDouble()) : std::nullopt;
                stored.close();
                // A line with no server row is missing. A server rate that matches neither the
                // copied rate nor the typed one was changed elsewhere; example: copied 1.0, typed
                // 1.2, server now 1.1. A server rate already equal to the typed rate passes. Once
                // anything is refused, the remaining lines are still checked so the result names
                // every problem, but no further rate is written.
                if (!rate)
                    result.missing << change.line->cpid;
                else if (change.copied && !sameRate(*rate, *change.copied) &&
                         !sameRate(*rate, change.line->gj))
                    result.changedElsewhere.push_back({change.line->cpid, *change.copied, *rate});
                else if (result.missing.isEmpty() && result.changedElsewhere.empty() &&
                         unit.setPieceRate(orderId, code, process, change.line->gj))
                    ++result.submitted;
            }
            // The exception is how a refusal leaves the unit, so that none of its writes are kept,
            // as the header's all-or-none rule requires.
            if (result.refused())
                throw Refused{};
        });
    } catch (const Refused&) {
        // Rates set before the refusal were counted, but they were not kept and must not be
        // reported.
        result.submitted = 0;
        // Only rates changed elsewhere become the copied rates; missing codes keep their ygj. A
        // second submission then writes the typed rate over the other workstation's rate.
        local_.transaction([&] {
            for (const RateSubmission::ChangedElsewhere& changed : result.changedElsewhere)
                setCopiedRate(changed.code, changed.stored);
        });
        return result;
    }
    // Every changed line now matches the server, including lines whose server rate already
    // equalled the typed one, so the next submission finds no change for them.
    local_.transaction([&] {
        for (const Change& change : changes)
            setCopiedRate(change.line->cpid, change.line->gj);
    });
    return result;
}

// Example: "(列5+列6)*列2" calls value for 列5, 列6 and 列2 and keeps "(", "+", ")" and "*" where they
// stand. Adjacent separators produce no empty tokens.
QString ReplaceFormulaTokens(const QString& formula, const std::function<QString(const QString&)>& value) {
    static const QString separators = QStringLiteral(" ()*+-/");
    QString result;
    QString token;
    for (const QChar c : formula) {
        if (separators.contains(c)) {
            if (!token.isEmpty())
                result += value(token);
            token.clear();
            result += c;
        } else {
            token += c;
        }
    }
    if (!token.isEmpty())
        result += value(token);
    return result;
}

QString FormulaTokenValue(const QString& token, PieceLine& line, const FormulaContext& context) {
    const auto number = [](double value) {
        return displayformat::formatNumber(value, QStringLiteral("0.##"));
    };
    // The real columns are written with up to two decimals and the counts as whole numbers.
    if (token == QStringLiteral("列2"))
        return number(line.gj);
    if (token == QStringLiteral("列11"))
        return number(line.dj);
    const QStringList wholeColumns{"列3", "列4", "列5", "列6", "列7"};
    const qlonglong wholes[] = {line.bds, line.bs, line.zps, line.cps, line.bfs};
    if (const int at = int(wholeColumns.indexOf(token)); at >= 0)
        return QString::number(wholes[at]);
    // 列8 is xj, the subtotal the formula produces, so a formula using it would depend on its own
    // result.
    if (token == QStringLiteral("列8"))
        throw FormulaError(QStringLiteral("不能引用“列8”，错误的循环引用。"));
    if (token == QStringLiteral("产品单价")) {
        // A unit price below 0.005 counts as not yet fetched. The fetched price is stored in the
        // line, so the caller can keep it and later evaluations need not fetch it again.
        if (line.dj < 0.005 && context.unitPrice)
            line.dj = context.unitPrice(line.ddid, line.cpid);
        return number(line.dj);
    }
    if (context.invalidToken)
        context.invalidToken(token);
    return QStringLiteral("0");
}

// Each token becomes a number text first, and then the whole string is evaluated. A FormulaError
// from a token stops this before anything is computed. Example: with zps 10 and gj 1.5, "列5*列2"
// becomes "10*1.5", which gives 15.
double EvalSubtotalFormula(const QString& formula, PieceLine& line, const FormulaContext& context) {
    const QString rewritten = ReplaceFormulaTokens(
        formula, [&](const QString& token) { return FormulaTokenValue(token, line, context); });
    return EvalPercentExpression(rewritten).toDouble();
}

// Callers test the result with isEmpty. Example: process "裁剪" in folder F gives F/裁剪.txt.
QString FormulaFilePath(const QString& folder, const QString& process) {
    if (process.isEmpty() || process.contains('/') || process.contains('\\') ||
        process.contains(QStringLiteral("..")))
        return {};
    for (const QChar c : process)
        if (c.category() == QChar::Other_Control)
            return {};
    return QDir(folder).filePath(process + QStringLiteral(".txt"));
}

} // namespace piecereport
