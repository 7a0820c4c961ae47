/*
 * Runs the end-of-load checks that compare the database with what the journals say each command
 * did. checkDatabase opens one read-only transaction and hands it to every check in turn,
 * collecting one Check from each: a title plus a list of problems. The local helpers do the shared
 * work: rows reads a whole result set into memory, text trims trailing blanks from stored strings
 * so keys from different tables match, and note caps how many problems a check lists. The stock
 * checks use only stored tables. The journal checks walk the entries in order, keep the latest
 * entry per order or record, and compare the result with what is stored.
 */
#include "LoadChecks.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <cmath>

#include "Attachment.h"
#include "LoadBooking.h"
#include "LoadForms.h"
#include "LoadProduction.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/orderentry/OrderStore.h"
#include "ordermgr/transfer/TransferStore.h"

namespace load {

// Executes the query and copies every row, column by column, out of takeRow's vector before
// closing the statement. Callers therefore get a plain list they can loop over while running
// further queries on the same transaction. A query with no rows gives an empty list.
QList<QVariantList> rows(db::Transaction& transaction, const QString& sql) {
    db::Statement statement(transaction, sql);
    statement.execute();
    QList<QVariantList> result;
    while (statement.next()) {
        const std::vector<QVariant> row = statement.takeRow();
        result.append(QVariantList(row.begin(), row.end()));
    }
    statement.close();
    return result;
}

namespace {

// Tolerance for comparing doubles read from decimal columns: a difference of at most 1e-6 counts
// as equal, so rounding in the conversion is not reported as a problem.
constexpr double Close = 1e-6;

// Only trailing whitespace is chopped; leading spaces stay. Values of fixed-width columns can come
// back padded, so "A01   " becomes "A01" and matches the same key read from a variable-width
// column or written in the journal.
QString text(const QVariant& value) {
    QString t = value.toString();
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// Problems are listed up to this many a check; the count says the rest.
void note(Check& check, const QString& problem) {
    // The first 20 problems are kept. The 21st call appends a single "…" marker, and every later
    // call adds nothing, so a check's list never exceeds 21 items.
    if (check.problems.size() < 20)
        check.problems << problem;
    else if (check.problems.size() == 20)
        check.problems << QStringLiteral("…");
}

// The union collects every part code found in any of the three tables, without duplicates. For
// each code, coalesce turns a missing side into 0, so a part with receipts only is compared as
// receipts minus zero issues. Records whose ztai is '出库' are left out of the stock sum; "is
// distinct from" keeps records whose ztai is null.
Check partsStock(db::Transaction& transaction) {
    Check check{QStringLiteral("each parts stock equals its receipts minus its issues")};
    const auto found = rows(transaction, "select p.code, "
                                         "coalesce((select sum(shul + mpshul) from ljckb where pjbh = p.code "
                                         "and ztai is distinct from '出库'), 0), "
                                         "coalesce((select sum(rksl) from ckrkb where rkcpbh = p.code), 0), "
                                         "coalesce((select sum(cksl) from ckckb where ckcpbh = p.code), 0) "
                                         "from (select pjbh as code from ljckb union select rkcpbh from "
                                         "ckrkb union select ckcpbh from ckckb) p");
    for (const QVariantList& row : found) {
        const double stock = row[1].toDouble(), received = row[2].toDouble(), issued = row[3].toDouble();
        // Example: stock 7 with receipts 10 and issues 3 holds. Stock 6 is off by 1, which is more
        // than Close, so it is noted.
        if (std::abs(stock - (received - issued)) > Close)
            note(check, QStringLiteral("%1: stock %2, receipts %3, issues %4")
                            .arg(text(row[0]))
                            .arg(stock)
                            .arg(received)
                            .arg(issued));
    }
    // Negative shul or mpshul on a single record is reported on its own, even when the part's
    // totals balance.
    for (const QVariantList& row :
         rows(transaction, "select id, pjbh, shul, mpshul from ljckb where shul < 0 or mpshul < 0"))
        note(check, QStringLiteral("record %1 of %2 below 0").arg(row[0].toInt()).arg(text(row[1])));
    return check;
}

// Stock is keyed by the pair fb_cph and fb_ckh, so the same fb_cph under two fb_ckh values is
// balanced separately for each.
Check finishedStock(db::Transaction& transaction) {
    Check check{QStringLiteral("each finished-goods stock equals its receipts minus its issues")};
    const auto found = rows(
        transaction,
        "select k.cph, k.ckh, "
        "coalesce((select sum(fb_sl) from tb_cpzkb where fb_cph = k.cph and fb_ckh = k.ckh), 0), "
        "coalesce((select sum(fb_sl) from tb_cpcrkb where fb_cph = k.cph and fb_ckh = k.ckh), 0), "
        "coalesce((select sum(fb_sl) from tb_cpcckb where fb_cph = k.cph and fb_ckh = k.ckh), 0) "
        "from (select fb_cph as cph, fb_ckh as ckh from tb_cpzkb union select fb_cph, fb_ckh from tb_cpcrkb "
        "union select fb_cph, fb_ckh from tb_cpcckb) k");
    for (const QVariantList& row : found) {
        // Quantities are decimals: compared in ten-thousandths, never cut to whole numbers.
        const auto decimal = [](const QVariant& value) { return qRound64(value.toDouble() * 10000); };
        // Example: 1.2, 3.5 and 2.3 become 12000, 35000 and 23000, which balance exactly. The
        // doubles themselves might differ in their last bit and fail a direct comparison.
        const qint64 stock = decimal(row[2]), received = decimal(row[3]), issued = decimal(row[4]);
        if (stock != received - issued)
            note(check, QStringLiteral("%1 in %2: stock %3, receipts %4, issues %5")
                            .arg(text(row[0]), text(row[1]))
                            .arg(row[2].toDouble())
                            .arg(row[3].toDouble())
                            .arg(row[4].toDouble()));
    }
    return check;
}

// Works in two stages: first the stored tables are searched for numbers written under more than
// one mark, then the journal is searched for numbers drawn more than once.
Check slipNumbers(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{QStringLiteral("slip numbers unique")};
    // Each command marks what it writes (the receipt's clerk, the issue's clerk, the voucher's
    // order): one number under two marks is one number drawn twice.
    const QList<std::pair<const char*, const char*>> numbered{
        {"ckrkb", "select rkdh from ckrkb group by rkdh having count(distinct rkz) > 1"},
        {"ckckb", "select ckdh from ckckb group by ckdh having count(distinct ckz) > 1"},
        {"tb_cpcrkb", "select fb_rkdh from tb_cpcrkb group by fb_rkdh having count(distinct fb_ddh) > 1"},
        {"tb_cpcckb", "select fb_ckdh from tb_cpcckb group by fb_ckdh having count(distinct fb_ddh) > 1"}};
    // Each query returns the numbers that rows with more than one distinct mark share; every such
    // number is noted once per table.
    for (const auto& [table, sql] : numbered)
        for (const QVariantList& row : rows(transaction, QString::fromUtf8(sql)))
            note(check,
                 QStringLiteral("%1: %2 stored for two commands").arg(QLatin1String(table), text(row[0])));
    // Every number a command drew, written or not, is its own.
    QHash<QString, QString> drawn;
    // drawn maps series plus number to the tag that last drew it. Every repeat names the previous
    // drawer and the current one, so a number drawn three times gives two notes.
    for (const Entry& entry : journal) {
        if (entry.number().isEmpty())
            continue;
        // A return draws from the receipt series. For example, a receipt and a return that both
        // hold number 5 share one key and collide.
        const QString series = entry.kind() == kind::PartsReturn ? kind::PartsReceipt : entry.kind();
        const QString key = series + ' ' + entry.number();
        if (drawn.contains(key))
            note(check, QStringLiteral("%1 drawn by %2 and %3").arg(key, drawn.value(key), entry.tag()));
        drawn.insert(key, entry.tag());
    }
    return check;
}

Check linesHaveHeaders(db::Transaction& transaction) {
    Check check{QStringLiteral("every line has its header, every tracking row its line")};
    // A supplement line made in production is stored under its order's number + "X补".
    for (const QVariantList& row :
         rows(transaction, "select d.id, d.cpid from orderdtltable d where not exists "
                           "(select 1 from ordertable o where o.odid = d.id or o.odid || 'X补' = d.id)"))
        note(check, QStringLiteral("line %1 %2 without its order").arg(text(row[0]), text(row[1])));
    // A tracking row matches a line by ddid and cpid. A line stored under ddid + "X补" also counts,
    // so tracking rows of supplement lines are not reported.
    for (const QVariantList& row :
         rows(transaction, "select g.ddid, g.cpid from m_gongxu g where not exists "
                           "(select 1 from orderdtltable d where (d.id = g.ddid or d.id = g.ddid || 'X补') "
                           "and d.cpid = g.cpid)"))
        note(check, QStringLiteral("tracking row %1 %2 without its line").arg(text(row[0]), text(row[1])));
    return check;
}

Check statesAgreeWithTracking(db::Transaction& transaction) {
    Check check{QStringLiteral("every order's state agrees with its tracking rows")};
    // Tracking rows whose product also has a line under odid + 'X补' are left out of the count. The
    // lines count takes only lines under odid itself, so supplements change neither side.
    const auto found = rows(
        transaction, "select o.odid, o.oddqzt, "
                     "(select count(*) from m_gongxu g where g.ddid = o.odid and not exists "
                     "(select 1 from orderdtltable s where s.id = o.odid || 'X补' and s.cpid = g.cpid)), "
                     "(select count(*) from orderdtltable d where d.id = o.odid) from ordertable o");
    for (const QVariantList& row : found) {
        const QString state = text(row[1]);
        const qint64 tracking = row[2].toLongLong(), lines = row[3].toLongLong();
        // Waiting orders have no tracking rows; transferred ones one per line; an ended order
        // may have been ended before or after its transfer.
        const bool waiting = state.isEmpty() || state == QStringLiteral("未转单");
        // Example: for an order with 3 lines, a state that is neither empty, 未转单 nor 结束 needs
        // exactly 3 tracking rows. 结束 accepts 0 or 3 but not 2. An empty state or 未转单 needs 0.
        const bool holds = waiting                           ? tracking == 0
                           : state == QStringLiteral("结束") ? (tracking == 0 || tracking == lines)
                                                             : tracking == lines;
        if (!holds)
            note(check, QStringLiteral("%1 '%2': %3 tracking rows, %4 lines")
                            .arg(text(row[0]), state)
                            .arg(tracking)
                            .arg(lines));
    }
    return check;
}

// What the journal says each command wrote, against what is stored: a done command all of it, a
// command that did not end done nothing of it.
Check commandsWhole(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{QStringLiteral("each command fully written or not at all")};
    // Per mark: how many rows carry it, and the distinct slip numbers those rows hold.
    struct Written {
        int rows = 0;
        QSet<QString> numbers;
    };
    // Groups a query's rows by its first column, the mark. It counts the rows and collects the
    // second column, the slip numbers. A mark that appears nowhere reads back as an empty Written,
    // meaning 0 rows.
    const auto byMark = [&](const char* sql) {
        QHash<QString, Written> marks;
        for (const QVariantList& row : rows(transaction, QString::fromUtf8(sql))) {
            Written& written = marks[text(row[0])];
            ++written.rows;
            written.numbers.insert(text(row[1]));
        }
        return marks;
    };
    // stockCommand looks these maps up by entry.tag(), so a stock command's rows are found through
    // the tag stored in the mark column.
    const QHash<QString, Written> receipts = byMark("select rkz, rkdh from ckrkb");
    const QHash<QString, Written> issues = byMark("select ckz, ckdh from ckckb");
    const QHash<QString, Written> finishedIn = byMark("select fb_ddh, fb_rkdh from tb_cpcrkb");
    const QHash<QString, Written> finishedOut = byMark("select fb_ddh, fb_ckdh from tb_cpcckb");

    struct OrderRow {
        QString state, remark;
        double paid = 0;
    };
    QHash<QString, OrderRow> orders;
    for (const QVariantList& row : rows(transaction, "select odid, oddqzt, odddyq, ysk from ordertable"))
        orders.insert(text(row[0]), {text(row[1]), text(row[2]), row[3].toDouble()});
    struct LineRow {
        double quantity = 0, completed = 0, shipped = 0;
    };
    QHash<QString, QHash<QString, LineRow>> lines;
    // Keyed by order id, then product. Each line keeps cpmc as the quantity, wcsl as completed and
    // fhsl as shipped.
    for (const QVariantList& row : rows(transaction, "select id, cpid, cpmc, wcsl, fhsl from orderdtltable"))
        lines[text(row[0])].insert(text(row[1]), {row[2].toDouble(), row[3].toDouble(), row[4].toDouble()});
    QHash<QString, int> tracking;
    for (const QVariantList& row : rows(transaction, "select ddid, count(*) from m_gongxu group by ddid"))
        tracking.insert(text(row[0]), row[1].toInt());
    QHash<QString, std::pair<bool, bool>> steps; // started, completed
    // Keyed by ddcph + '|' + gxm. A step counts as started when sxrq is not null and as completed
    // when xxrq is not null.
    for (const QVariantList& row : rows(transaction, "select ddcph, gxm, sxrq, xxrq from ddcpgxtable"))
        steps.insert(text(row[0]) + '|' + text(row[1]), {!row[2].isNull(), !row[3].isNull()});

    // An entry reported done must find exactly lines() rows under its tag; one that did not end
    // done must find none. When the counts match and rows exist, every row must carry the entry's
    // single number. Example: a done entry with 3 lines and number R7 needs 3 rows, all numbered
    // R7.
    const auto stockCommand = [&](const Entry& entry, const QHash<QString, Written>& stored) {
        const Written written = stored.value(entry.tag());
        const int expected = entry.done() ? entry.lines() : 0;
        if (written.rows != expected)
            note(check, QStringLiteral("%1 %2 (%3): %4 rows stored, %5 expected")
                            .arg(entry.kind(), entry.tag(), entry.outcome())
                            .arg(written.rows)
                            .arg(expected));
        else if (expected > 0 && written.numbers != QSet<QString>{entry.number()})
            note(check, QStringLiteral("%1 %2: stored under another number than %3")
                            .arg(entry.kind(), entry.tag(), entry.number()));
    };

    // Later inserts replace earlier ones, so each map ends with the latest entry per order.
    // lastState takes every entry that names an order, done or not. lastLines and lastEdit take
    // only done entries, because the continue below skips the rest.
    QHash<QString, Entry> lastLines, lastEdit, lastState;
    for (const Entry& entry : journal) {
        const QString k = entry.kind();
        if (k == kind::PartsReceipt || k == kind::PartsReturn)
            stockCommand(entry, receipts);
        else if (k == kind::PartsIssue)
            stockCommand(entry, issues);
        else if (k == kind::FinishedIn)
            stockCommand(entry, finishedIn);
        else if (k == kind::FinishedOut)
            stockCommand(entry, finishedOut);
        if (entry.order().isEmpty())
            continue;
        const QString order = entry.order();
        lastState.insert(order, entry);
        // An order-made entry must be stored exactly when it is done: a done entry whose order is
        // missing, or a failed one whose order exists, is noted.
        if (k == kind::OrderMade && entry.done() != orders.contains(order))
            note(check, QStringLiteral("order %1 (%2) %3 stored")
                            .arg(order, entry.outcome(),
                                 orders.contains(order) ? QStringLiteral("is") : QStringLiteral("is not")));
        if (!entry.done())
            continue;
        if (k == kind::OrderLines)
            lastLines.insert(order, entry);
        else if (k == kind::OrderEdited)
            lastEdit.insert(order, entry);
        else if (k == kind::OrderTransferred && tracking.value(order) != entry.lines())
            note(check, QStringLiteral("order %1 transferred with %2 tracking rows for %3 lines")
                            .arg(order)
                            .arg(tracking.value(order))
                            .arg(entry.lines()));
        else if (k == kind::StepStarted || k == kind::StepCompleted) {
            // The step row is looked up under TransferStore::planKey for the order and product,
            // with gxm fixed to '电镀'. A missing row reads as {false, false}, so it fails both
            // checks.
            const auto step = steps.value(ordermgr::TransferStore::planKey(order, entry.product()) + '|' +
                                          QStringLiteral("电镀"));
            const bool completed = k == kind::StepCompleted;
            if (!(completed ? step.second : step.first))
                note(check, QStringLiteral("order %1 %2: step not stored").arg(order, entry.product()));
            // For a completion, the stored wcsl of the line must also equal the entry's amount
            // within Close.
            if (completed &&
                std::abs(lines.value(order).value(entry.product()).completed - entry.amount()) > Close)
                note(
                    check,
                    QStringLiteral("order %1 %2: completed quantity not stored").arg(order, entry.product()));
        } else if (k == kind::Shipped) {
            // Each product named in the shipment must show that quantity in fhsl. A product with
            // no stored line reads as 0.
            const QJsonObject shipped = entry.quantities();
            for (auto it = shipped.begin(); it != shipped.end(); ++it)
                if (std::abs(lines.value(order).value(it.key()).shipped - it.value().toDouble()) > Close)
                    note(check, QStringLiteral("order %1 %2: shipment not stored").arg(order, it.key()));
        } else if (k == kind::Paid && std::abs(orders.value(order).paid - entry.amount()) > Close)
            note(check, QStringLiteral("order %1: payment not stored").arg(order));
    }
    // The last done lines save must match the stored lines: the same number of products, and each
    // product's quantity within Close. Example: saved {A:2, B:3} against stored {A:2} differs in
    // size and is noted.
    for (auto it = lastLines.cbegin(); it != lastLines.cend(); ++it) {
        const QJsonObject expected = it.value().quantities();
        const QHash<QString, LineRow> stored = lines.value(it.key());
        bool same = stored.size() == expected.size();
        for (auto line = expected.begin(); same && line != expected.end(); ++line)
            same = stored.contains(line.key()) &&
                   std::abs(stored.value(line.key()).quantity - line.value().toDouble()) < Close;
        if (!same)
            note(check,
                 QStringLiteral("order %1: the lines stored are not the lines last saved").arg(it.key()));
    }
    for (auto it = lastEdit.cbegin(); it != lastEdit.cend(); ++it)
        if (orders.value(it.key()).remark != it.value().text())
            note(check,
                 QStringLiteral("order %1: the header stored is not the one last saved").arg(it.key()));
    // The stored state must be the state the order's last command reported, whether or not that
    // command was done. Orders that are not stored are skipped here.
    for (auto it = lastState.cbegin(); it != lastState.cend(); ++it)
        if (orders.contains(it.key()) && orders.value(it.key()).state != it.value().state())
            note(check, QStringLiteral("order %1: state '%2' stored, '%3' after its last command")
                            .arg(it.key(), orders.value(it.key()).state, it.value().state()));
    return check;
}

// The forms' commands of each record form one chain from the seed: every save or delete reported
// done started from what the last one before it left (each save writes a mark of its own, so no two
// of them leave the same), and what is stored is what the last one left. Two done commands from
// the same shown record are a save over a record changed since it was shown; a stored value that
// no journal wrote, or one that a later done command replaced, was written behind the journals'
// back; a record gone whose last save is still open was deleted under a save reported done.
Check recordChains(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{QStringLiteral("no save done over a record changed or deleted since it was shown")};
    // madeBy and takenBy share their keys, the record's value as shown. A value in madeBy but not
    // in takenBy is an end of the chain that no done command moved past.
    struct Chain {
        QHash<QString, QString> madeBy;  // state to the command that left it
        QHash<QString, QString> takenBy; // state to the done command that started from it
        bool deleted = false;
    };
    QHash<QString, Chain> chains;
    for (const Entry& entry : journal) {
        if (entry.record().isEmpty() || !entry.done())
            continue;
        Chain& chain = chains[entry.record()];
        const QString tag = entry.tag();
        // These kinds create the record, so they start from no shown value and add nothing to
        // takenBy.
        const bool made = entry.kind() == kind::RecordSeed || entry.kind() == kind::CustomerNew ||
                          entry.kind() == kind::ViewNew || entry.kind() == kind::ProcessNew;
        if (!made) {
            const QString from = entry.loaded();
            // A second done command from the same shown value means both acted on one snapshot.
            if (chain.takenBy.contains(from))
                note(check, QStringLiteral("%1: %2 and %3 were both done from what it showed as '%4'")
                                .arg(entry.record(), chain.takenBy.value(from), tag, from));
            chain.takenBy.insert(from, tag);
        }
        // Deletes leave no value behind, so they add nothing to madeBy.
        if (entry.kind() == kind::CustomerDelete || entry.kind() == kind::ViewDelete ||
            entry.kind() == kind::ProcessDelete)
            chain.deleted = true;
        else
            chain.madeBy.insert(entry.written(), tag);
    }
    // Maps each record to the value stored for it now.
    const QHash<QString, QString> stored = records::stored(transaction);
    for (auto it = chains.cbegin(); it != chains.cend(); ++it) {
        const Chain& chain = it.value();
        // Every value a done command started from must have been left by some done command.
        // Otherwise the value it showed came from outside the journals.
        for (auto taken = chain.takenBy.cbegin(); taken != chain.takenBy.cend(); ++taken)
            if (!chain.madeBy.contains(taken.key()))
                note(check, QStringLiteral("%1: %2 was done from '%3', which no command left")
                                .arg(it.key(), taken.value(), taken.key()));
        // Example: the seed leaves s0, save A from s0 leaves s1, save B from s1 leaves s2. takenBy
        // is {s0:A, s1:B}, so open is [B]. A stored s2 passes, while a stored s1 is noted because
        // B already moved past it.
        QStringList open;
        for (auto made = chain.madeBy.cbegin(); made != chain.madeBy.cend(); ++made)
            if (!chain.takenBy.contains(made.key()))
                open << made.value();
        // A record that is no longer stored is reported only while some save is still open, that
        // is, while no done command started from its value.
        if (!stored.contains(it.key())) {
            if (!open.isEmpty())
                note(check, QStringLiteral("%1 is gone, yet %2 saved it last and nothing done deleted that")
                                .arg(it.key(), open.join(',')));
            continue;
        }
        const QString now = stored.value(it.key());
        if (!chain.madeBy.contains(now))
            note(check, QStringLiteral("%1 holds '%2', which no journal wrote").arg(it.key(), now));
        else if (chain.takenBy.contains(now))
            note(check, QStringLiteral("%1 holds '%2' of %3 again, after %4 was done from it")
                            .arg(it.key(), now, chain.madeBy.value(now), chain.takenBy.value(now)));
        else if (open.size() > 1)
            note(check, QStringLiteral("%1: saves %2 were all done and none from another")
                            .arg(it.key(), open.join(',')));
    }
    // A stored record that no done journal entry touched still holds a value that none of them
    // wrote.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!chains.contains(it.key()))
            note(check, QStringLiteral("%1 holds '%2', which no journal wrote").arg(it.key(), it.value()));
    return check;
}

// The simplified view's lines withhold their quantities in blanks of their parts: what each part's
// stock records withhold is what the view's lines of that part hold, so that no reservation
// outlives its line or misses it.
Check reservationsMatchLines(db::Transaction& transaction) {
    Check check{QStringLiteral("reservations equal the view's lines, none without its line")};
    // For each part of the view, the query sums beiyong5 + beiyong6, null read as 0, over the
    // part's ljckb records. It compares that with the summed cpmc of the view orders' lines of
    // that part. Selecting from rdb$database yields exactly one row holding both sums.
    for (const QString& part : records::viewParts()) {
        const auto found =
            rows(transaction,
                 QStringLiteral(
                     "select coalesce((select sum(coalesce(beiyong5, 0) + coalesce(beiyong6, 0)) from ljckb "
                     "where pjbh = '%1'), 0), coalesce((select sum(cpmc) from orderdtltable where cpid = "
                     "'%1' and id in ('%2')), 0) from rdb$database")
                     .arg(part, records::viewOrders().join("','")));
        // Both sums are compared in ten-thousandths, as in finishedStock, so 2.5 and 2.50001
        // differ while rounding noise does not.
        const auto decimal = [](const QVariant& value) { return qRound64(value.toDouble() * 10000); };
        if (!found.isEmpty() && decimal(found[0][0]) != decimal(found[0][1]))
            note(check, QStringLiteral("%1: %2 withheld, the view's lines hold %3")
                            .arg(part)
                            .arg(found[0][0].toDouble())
                            .arg(found[0][1].toDouble()));
    }
    return check;
}

// The state commands on the shared orders, each from a list shown before: an order is audited
// only while confirmed; each confirmation reported done wrote one production message and found
// the order unconfirmed, so that confirmations and their cancellations alternate, and so do
// audits and theirs, ending in the state stored.
Check sharedOrderStates(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{
        QStringLiteral("each state command done from a list shown before found the state it changes")};
    // Counts done entries per shared order and per kind. An order with no such entries reads as
    // all zeros.
    QHash<QString, QHash<QString, int>> done;
    for (const Entry& entry : journal)
        if (!entry.shared().isEmpty() && entry.done())
            ++done[entry.shared()][entry.kind()];
    for (const QString& order : records::sharedOrders()) {
        const auto stored = rows(
            transaction, QStringLiteral("select odqr, odshname, (select count(*) from scinfo where scddh = "
                                        "o.odid and sci = '订单已确认') from ordertable o where odid = '%1'")
                             .arg(order));
        // A shared order that is not stored is skipped.
        if (stored.isEmpty())
            continue;
        const bool confirmed = ordermgr::OrderStore::isConfirmed(stored[0][0].toString());
        // An order counts as audited when odshname starts with "ADT".
        const bool audited = text(stored[0][1]).startsWith(QStringLiteral("ADT"));
        const QHash<QString, int>& counts = done.value(order);
        if (audited && !confirmed)
            note(check, QStringLiteral("%1 audited but not confirmed").arg(order));
        const int confirms = counts.value(kind::StateConfirm),
                  unconfirms = counts.value(kind::StateUnconfirm);
        // Confirmations minus cancellations must equal 1 when the order is confirmed and 0
        // otherwise. Example: a confirmed order with 3 confirmations and 2 cancellations holds; 2
        // and 2 would need it unconfirmed. A count of 2 and 0 breaks the alternation and is noted.
        if (confirms - unconfirms != (confirmed ? 1 : 0))
            note(check,
                 QStringLiteral("%1 %2: %3 confirmations and %4 cancellations reported done")
                     .arg(order, confirmed ? QStringLiteral("confirmed") : QStringLiteral("not confirmed"))
                     .arg(confirms)
                     .arg(unconfirms));
        // The stored messages of the order equal to '订单已确认' must number exactly as many as the
        // confirmations reported done, cancellations notwithstanding.
        if (stored[0][2].toInt() != confirms)
            note(check, QStringLiteral("%1: %2 confirmation messages for %3 confirmations")
                            .arg(order)
                            .arg(stored[0][2].toInt())
                            .arg(confirms));
        const int audits = counts.value(kind::StateAudit), unaudits = counts.value(kind::StateUnaudit);
        // Same rule as for confirmations: audits minus their cancellations must be 1 when audited
        // and 0 otherwise.
        if (audits - unaudits != (audited ? 1 : 0))
            note(check, QStringLiteral("%1 %2: %3 audits and %4 cancellations reported done")
                            .arg(order, audited ? QStringLiteral("audited") : QStringLiteral("not audited"))
                            .arg(audits)
                            .arg(unaudits));
    }
    return check;
}

// Reads the monitoring tables for transactions of other, non-system attachments.
// current_connection is excluded so the checking transaction itself is never reported.
Check noTransactionLeft(db::Transaction& transaction) {
    Check check{QStringLiteral("no transaction left open")};
    const auto found =
        rows(transaction, "select t.mon$transaction_id, a.mon$remote_process, a.mon$remote_pid "
                          "from mon$transactions t join mon$attachments a "
                          "on a.mon$attachment_id = t.mon$attachment_id "
                          "where t.mon$attachment_id <> current_connection and a.mon$system_flag = 0");
    for (const QVariantList& row : found)
        note(check, QStringLiteral("transaction %1 of %2 (process %3) still open")
                        .arg(row[0].toLongLong())
                        .arg(text(row[1]))
                        .arg(row[2].toLongLong()));
    return check;
}

} // namespace

// The checks run in the order listed, because a braced initializer list is evaluated left to
// right. Every one reads through this single read-only transaction, and noTransactionLeft comes
// last.
QList<Check> checkDatabase(db::Attachment& database, const QList<Entry>& journal) {
    db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
    QList<Check> checks{partsStock(transaction),
                        finishedStock(transaction),
                        slipNumbers(transaction, journal),
                        linesHaveHeaders(transaction),
                        statesAgreeWithTracking(transaction),
                        commandsWhole(transaction, journal),
                        recordChains(transaction, journal),
                        sharedOrderStates(transaction, journal),
                        reservationsMatchLines(transaction),
                        production::check(transaction, journal),
                        booking::settleCheck(transaction, journal),
                        booking::rateCheck(transaction, journal),
                        booking::salesmanCheck(transaction, journal),
                        noTransactionLeft(transaction)};
    // Commit only ends the transaction, since nothing was written.
    transaction.commit();
    return checks;
}

} // namespace load
