/*
 * Runs the booking commands one load workstation issues (shipping and payment on settle orders,
 * piece-rate submissions, salesman changes and order-header saves), seeds the rows they work on,
 * and afterwards checks the database against the journal of them. BookingDesk hands its work to
 * Impl, which opens windows that keep a snapshot of what a user would see and books them on a
 * later step, so other workstations may change the record in between. Each booking writes one
 * journal entry with its outcome and what its window showed. settleCheck, rateCheck and
 * salesmanCheck compare the stored rows with the done entries, so that no snapshot was used twice
 * and every stored value was written by a done command.
 */
#include "LoadBooking.h"

#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "DbError.h"
#include "LocalDb.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/orderentry/OrderStore.h"
#include "ordermgr/piecereport/PieceReportStore.h"
#include "ordermgr/process/ProcessStore.h"
#include "ordermgr/process/StageStore.h"

namespace load {

namespace {

using namespace ordermgr;

// Seeded as each settle line's completed count (wcsl); settleCheck reports a line whose stored
// shipped total goes above it.
constexpr double ShippablePieces = 40; // pieces completed on each settle line, the most it can ship
constexpr double UnitPrice = 2;
// The rate every plan row starts with; rateCheck records its six-place text as written by "seed",
// so the first submission from it has a known origin.
constexpr double SeedRate = 0.5;
// The salesman every rate and salesman order starts with; salesmanCheck takes it as the salesman
// left at change count 0.
const QString FirstSalesman = QStringLiteral("业务员0");
const QString ShipStage = QStringLiteral("$发货");
const QString PayStage = QStringLiteral("$结帐");

// bounded(below) yields 0 to below-1, so every caller gets an index or a chance out of below.
int bookingRandom(int below) {
    return int(QRandomGenerator::global()->bounded(below));
}

// Picks one element uniformly. Callers pass fixed non-empty lists, or the families the desk kept.
template <class T> const T& anyOf(const QList<T>& list) {
    return list.at(bookingRandom(int(list.size())));
}

// Trailing blanks are cut so that padded column values compare equal to the names and tags used
// here.
QString bookingText(const QVariant& value) {
    QString t = value.toString();
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// Rates as the checks compare them: each submission writes rates of its own, six places apart.
QString rateText(double rate) {
    // Rates are compared as text with six decimals so that a double read back from the database
    // matches the one journaled. For example, 3.000171 and 3.000172 stay distinct.
    return QString::number(rate, 'f', 6);
}

// Amounts are compared in whole cents, so a journal sum such as 0.1 + 0.2 (0.30000000000000004)
// and a stored 0.3 both give 30.
qint64 cents(double amount) {
    return std::llround(amount * 100);
}

// At most 20 problems are kept, followed by one ellipsis marker; later ones are dropped so a badly
// broken run still prints a bounded report.
void bookingNote(Check& check, const QString& problem) {
    if (check.problems.size() < 20)
        check.problems << problem;
    else if (check.problems.size() == 20)
        check.problems << QStringLiteral("…");
}

QStringList settleProducts() {
    return {"S01", "S02"};
}
QStringList rateProducts() {
    return {"R01", "R02", "R03"};
}
QStringList rateProcesses() {
    return {QStringLiteral("电镀"), QStringLiteral("组装")};
}

// The key that both rateCheck's chains and its stored rates use for one plan row.
QString rateRecord(const QString& order, const QString& product, const QString& process) {
    return order + '|' + product + '|' + process;
}

// How a store's refusal ended: the order refused it, another workstation held it, or the
// database failed.
QString refusalOutcome(const OrderRefused& refused) {
    // Only the Busy reason counts as busy; every other refusal is a rule's refusal. Database
    // errors are caught separately by the callers.
    return refused.reason() == OrderRefused::Reason::Busy ? outcome::Busy : outcome::Refused;
}

} // namespace

QStringList booking::families() {
    return {Settle, Rates, Salesman};
}
QStringList booking::settleOrders() {
    return {"SE1", "SE2", "SE3", "SE4"};
}
QStringList booking::rateOrders() {
    return {"RT1", "RT2"};
}
QStringList booking::salesmanOrders() {
    return {"SM1", "SM2"};
}

// Settle orders start as confirmed and transferred, with no payments and nothing received. Each
// has two lines with ShippablePieces completed and nothing shipped, plus an empty tracking row.
// Rate and salesman orders share one header statement with change count 0. Rate orders also get
// one plan row per product and process at SeedRate: 2 orders × 3 products × 2 processes = 12 rows.
void booking::seed(db::Transaction& transaction) {
    db::Statement settle(transaction, "insert into ordertable(odid, cstid, cstnane, odqr, oddqzt, skcs, ysk) "
                                      "values(:id, 'C1', '负载客户', '客户确认', '已转单', 0, 0)");
    db::Statement line(transaction,
                       "insert into orderdtltable(id, cpid, cpmc, wcsl, cpdj, kuozhan9, cpdw, fhsl, fhcs) "
                       "values(:id, :code, :n, :n, :price, 0, '个', 0, 0)");
    db::Statement tracking(transaction, "insert into m_gongxu(ddid, cpid, dqgx, wcgx, tg_gongxu) "
                                        "values(:id, :code, '', '', '')");
    for (const QString& id : settleOrders()) {
        settle.setParam("id", id);
        settle.execute();
        for (const QString& code : settleProducts()) {
            line.setParams({{"id", id}, {"code", code}, {"n", ShippablePieces}, {"price", UnitPrice}});
            line.execute();
            tracking.setParams({{"id", id}, {"code", code}});
            tracking.execute();
        }
    }
    db::Statement header(transaction, "insert into ordertable(odid, cstid, cstnane, odqr, odywy, odxgcs) "
                                      "values(:id, 'C1', '负载客户', '未确认', :ywy, 0)");
    db::Statement plan(transaction,
                       "insert into ddcpgxtable(ddcph, gxm, gj, bdcps, hgs) values(:key, :gx, :gj, 10, 10)");
    for (const QString& id : rateOrders()) {
        header.setParams({{"id", id}, {"ywy", FirstSalesman}});
        header.execute();
        for (const QString& code : rateProducts())
            for (const QString& process : rateProcesses()) {
                // rateCheck reads these keys back by splitting at the first colon, taking the left
                // part as the order and the rest as the product.
                plan.setParams({{"key", ProcessStore::planKey(id, code)}, {"gx", process}, {"gj", SeedRate}});
                plan.execute();
            }
    }
    for (const QString& id : salesmanOrders()) {
        header.setParams({{"id", id}, {"ywy", FirstSalesman}});
        header.execute();
    }
}

// All stores work on the data module's transaction 3. A command that reads commits or rolls it
// back before the next one, so no read keeps a transaction open between steps.
struct BookingDesk::Impl {
    // The shipping and payment window as it was opened on an order.
    struct StageWindow {
        QString order;
        StageView shown;
    };
    // The piece-rate report as it was copied from the server: the lines and the rate each showed.
    struct RateWindow {
        QString order, process;
        std::vector<piecereport::PieceLine> lines;
        QHash<QString, double> shown;
    };
    // The order form as it was opened: the header, its salesman and change count.
    struct HeaderForm {
        QString order;
        OrderRecord record;
        int count = 0;
    };

    OrderDataModule& data;
    JournalWriter& journal;
    // Each command's journal tag. markedTag and submitRates read it as one leading character, the
    // workstation number, '#', and a running number.
    std::function<QString()> nextTag;
    // The requested families that booking knows, kept in booking::families order. Step picks only
    // among these.
    QStringList families;
    StageStore stages;
    OrderStore orders;
    piecereport::PieceReportStore rates;
    bool ratesOpen = false;
    QList<StageWindow> stageWindows;
    QList<RateWindow> rateWindows;
    QList<HeaderForm> headerForms;
    int tagCount = 0;

    // If the local piece-rate file cannot be opened, the Rates family is dropped, so step never
    // picks it. If no family is left, isOn reports false.
    Impl(OrderDataModule& d, JournalWriter& j, std::function<QString()> tag, const QStringList& on,
         const QString& folder)
        : data(d), journal(j), nextTag(std::move(tag)), stages(d.IBTransaction3, d.orderBook()),
          orders(d.IBTransaction3) {
        for (const QString& family : booking::families())
            if (on.contains(family))
                families << family;
        if (families.contains(booking::Rates)) {
            try {
                rates.open(folder);
                ratesOpen = true;
            } catch (const localdb::LocalError& error) {
                qWarning("piece-rate file in %s: %s", qPrintable(folder), qPrintable(error.text()));
                families.removeAll(booking::Rates);
            }
        }
    }

    // A tag's own number, which makes the rates and names a command writes its own.
    QString markedTag(int* number) {
        // The number is the text after the first '#'. A tag ending in "#17" gives 17.
        const QString tag = nextTag();
        *number = tag.section('#', 1).toInt();
        return tag;
    }

    // --- Shipping and payment ---

    void openStageWindow() {
        // On a database error, transaction 3 is rolled back so the next command starts clean. The
        // failure is journaled as a Ship entry and no window is kept.
        const QString order = anyOf(booking::settleOrders());
        try {
            stageWindows << StageWindow{order, stages.view(order)};
        } catch (const db::Error& error) {
            data.IBTransaction3.rollback();
            journal.write({{"kind", booking::Ship},
                           {"tag", nextTag()},
                           {"target", order},
                           {"outcome", outcome::Failed},
                           {"text", error.message()}});
        }
    }

    // The entry records the status, payment count, received amount and per-line shipment counts
    // the window showed. settleCheck expects each done booking to have started from a distinct
    // count.
    void bookStage(const StageWindow& window) {
        const StageView& shown = window.shown;
        // An order is shipped and paid, in full now and then; once its shipping finished, only
        // paid. A paid order's window ships or pays as any other: the store refuses all but a
        // payment in full.
        const bool paid = shown.status == OrderBook::Unit::PaidState;
        const bool shipped = shown.status == QStringLiteral("发货完成");
        // An order whose shipping finished is only paid. Any other order is paid 3 times in 10 and
        // shipped otherwise.
        const bool pay = shipped || bookingRandom(10) < 3;
        QJsonObject entry{{"kind", pay ? booking::Pay : booking::Ship},
                          {"tag", nextTag()},
                          {"target", window.order},
                          {"status", shown.status},
                          {"payments", shown.payments},
                          {"received", shown.received}};
        QStringList products;
        QJsonObject shownShipments;
        for (const StageLine& line : shown.lines) {
            products << line.product;
            shownShipments.insert(line.product, line.shipments);
        }
        entry.insert("shipments", shownShipments);
        StageStore::Outcome result;
        if (pay) {
            // A payment is final 1 time in 2 on a paid or shipped order, otherwise 1 time in 12.
            const bool final = bookingRandom(paid || shipped ? 2 : 12) == 0;
            // From 0.01 (bound 0) up to 50.00 (bound 4999), in whole cents.
            const double amount = (1 + bookingRandom(5000)) / 100.0;
            entry.insert("final", final);
            entry.insert("amount", amount);
            result = stages.pay(window.order, PayStage, products, amount, final, &shown);
        } else {
            // A shipment is final 1 time in 4.
            const bool final = bookingRandom(4) == 0;
            QList<Shipment> shipments;
            QJsonObject quantities;
            // The first line always ships and each later line ships with even odds, 1 to 3 pieces
            // each, so a shipment never has an empty list.
            for (const StageLine& line : shown.lines)
                if (shipments.isEmpty() || bookingRandom(2)) {
                    const double quantity = 1 + bookingRandom(3);
                    shipments << Shipment{line.product, quantity};
                    quantities.insert(line.product, quantity);
                }
            entry.insert("final", final);
            entry.insert("quantities", quantities);
            result = stages.ship(window.order, ShipStage, products, shipments, final, false, &shown);
        }
        // A change since the window opened, or a quantity over the limit, counts as a refusal. An
        // error whose text carries the store's database-write message counts as a failure. Any
        // other error is taken as the order being busy elsewhere.
        entry.insert("outcome", result.done                                               ? outcome::Done
                                : result.changed || !result.tooMuch.isEmpty()             ? outcome::Refused
                                : result.error.contains(QStringLiteral("写入数据库出错")) ? outcome::Failed
                                                                                          : outcome::Busy);
        // Text is journaled only when the store gave an error or named quantities that were too
        // large.
        if (!result.error.isEmpty() || !result.tooMuch.isEmpty())
            entry.insert("text", result.error + result.tooMuch);
        journal.write(entry);
    }

    // --- Piece rates ---

    void openRateWindow() {
        const QString order = anyOf(booking::rateOrders());
        const QString process = anyOf(rateProcesses());
        // The report keeps one copy of an order's process: a second window on it replaces the first.
        for (qsizetype i = 0; i < rateWindows.size(); ++i)
            if (rateWindows.at(i).order == order && rateWindows.at(i).process == process)
                rateWindows.removeAt(i--);
        RateWindow window{order, process, {}, {}};
        try {
            // The server transaction is committed right after the copy, so it is not held while
            // the window stays open.
            rates.copyFromServer(data.IBTransaction3, order, process);
            data.IBTransaction3.commit();
            window.lines = rates.lines(order, process);
        } catch (const db::Error& error) {
            data.IBTransaction3.rollback();
            journal.write({{"kind", booking::RateSubmit},
                           {"tag", nextTag()},
                           {"target", order},
                           {"process", process},
                           {"outcome", outcome::Failed},
                           {"text", error.message()}});
            return;
        }
        for (const piecereport::PieceLine& line : window.lines)
            window.shown.insert(line.cpid, line.gj);
        // An empty window is not kept, because submitRates picks a random line from it.
        if (!window.lines.empty())
            rateWindows << window;
    }

    // One or two rates typed over, each a rate of this command's own, and submitted. A window
    // refused stays open showing the rates the refusal named, as the report does; its next
    // submission writes the rates typed here over those.
    void submitRates(RateWindow window) {
        int number = 0;
        const QString tag = markedTag(&number);
        // The workstation number lies between the first character and the '#'.
        const int workstation = tag.mid(1, tag.indexOf('#') - 1).toInt();
        const int changes = 1 + bookingRandom(2);
        for (int i = 0; i < changes; ++i) {
            piecereport::PieceLine& line = window.lines.at(bookingRandom(int(window.lines.size())));
            // A line whose rate already differs from the shown rate (typed earlier in this
            // command, or kept from a refused submission) is left alone. So fewer than changes
            // lines may be newly typed.
            if (rateText(line.gj) != rateText(window.shown.value(line.cpid)))
                continue;
            // For example, workstation 3, number 17 and pick 1 give 3 + 171/1e6 = 3.000171. This
            // is unique to the command and pick at six places while number * 10 + i stays below
            // 1e6.
            line.gj = workstation + (number * 10 + i) / 1e6;
            rates.save(line);
        }
        // Every line that differs from what the window showed is journaled as [shown, typed],
        // including lines typed before a refusal. rateCheck reads these pairs as from and to.
        QJsonObject typed;
        for (const piecereport::PieceLine& line : window.lines)
            if (rateText(line.gj) != rateText(window.shown.value(line.cpid)))
                typed.insert(line.cpid.trimmed(),
                             QJsonArray{rateText(window.shown.value(line.cpid)), rateText(line.gj)});
        QJsonObject entry{{"kind", booking::RateSubmit},
                          {"tag", tag},
                          {"target", window.order},
                          {"process", window.process},
                          {"rates", typed}};
        try {
            const piecereport::PieceReportStore::RateSubmission result =
                rates.submitRates(data.IBTransaction3, window.order, window.process, window.lines);
            // On a refusal, the window takes the stored rates the refusal named as its shown
            // rates. Half the time it is reopened, so its typed lines are submitted again over
            // those rates.
            if (result.refused()) {
                entry.insert("outcome", outcome::Refused);
                entry.insert("text", result.refusalText(window.process));
                for (const auto& changed : result.changedElsewhere)
                    window.shown.insert(changed.code, changed.stored);
                if (bookingRandom(2))
                    rateWindows << window;
            } else {
                entry.insert("outcome", outcome::Done);
                entry.insert("lines", result.submitted);
            }
        } catch (const OrderRefused& refused) {
            entry.insert("outcome", refusalOutcome(refused));
            entry.insert("text", refused.message());
        } catch (const db::Error& error) {
            entry.insert("outcome", outcome::Failed);
            entry.insert("text", error.message());
        } catch (const localdb::LocalError& error) {
            entry.insert("outcome", outcome::Failed);
            entry.insert("text", error.text());
        }
        journal.write(entry);
    }

    // --- Salesman and header ---

    void openHeaderForm() {
        // Read failures and missing orders open no form and journal nothing.
        const QString order = anyOf(booking::salesmanOrders());
        std::optional<QVariantMap> stored;
        try {
            stored = orders.read(order);
            data.IBTransaction3.commit();
        } catch (const db::Error&) {
            data.IBTransaction3.rollback();
            return;
        }
        if (!stored)
            return;
        // Column names are looked up in upper case as the read returns them.
        const auto value = [&](const char* column) { return stored->value(QString::fromLatin1(column)); };
        HeaderForm form;
        form.order = order;
        form.record.odid = order;
        form.record.cstid = bookingText(value("CSTID"));
        form.record.cstnane = bookingText(value("CSTNANE"));
        form.record.odywy = bookingText(value("ODYWY"));
        form.record.odddyq = bookingText(value("ODDDYQ"));
        form.record.odjhrq = value("ODJHRQ").toDate();
        form.record.odzdrq = value("ODZDRQ").toDate();
        form.count = value("ODXGCS").toInt();
        headerForms << form;
    }

    void changeSalesman() {
        const QString order = anyOf(booking::salesmanOrders());
        const QString tag = nextTag();
        // The salesman's name carries the tag, so the check can tell which command wrote it.
        const QString salesman = QStringLiteral("业务员") + tag;
        QJsonObject entry{
            {"kind", booking::SalesmanChange}, {"tag", tag}, {"target", order}, {"text", salesman}};
        // The header the user chose 更改业务员 on shows the order as read just before.
        std::optional<int> shown;
        try {
            if (const std::optional<QVariantMap> stored = orders.read(order))
                shown = stored->value(QStringLiteral("ODXGCS")).toInt();
            data.IBTransaction3.commit();
        } catch (const db::Error&) {
            data.IBTransaction3.rollback();
            return;
        }
        if (!shown)
            return;
        int count = 0;
        try {
            // A false result without an exception is journaled as a failure. Only a done change
            // carries the new count.
            const bool done = orders.changeSalesman(order, salesman, shown, &count);
            entry.insert("outcome", done ? outcome::Done : outcome::Failed);
            if (done)
                entry.insert("count", count);
        } catch (const OrderRefused& refused) {
            entry.insert("outcome", refusalOutcome(refused));
            entry.insert("text", refused.message());
        }
        journal.write(entry);
    }

    // The user types a remark of the command's own and saves what the form showed besides.
    void saveHeader(HeaderForm form) {
        const QString tag = nextTag();
        form.record.odddyq = tag;
        QJsonObject entry{{"kind", booking::HeaderSave},
                          {"tag", tag},
                          {"target", form.order},
                          {"loaded", form.count},
                          {"text", form.record.odywy}};
        try {
            // The store is given the count the form loaded and returns the new change count, which
            // is journaled for the check.
            const int count = orders.update(form.order, form.record, true, form.count);
            entry.insert("outcome", outcome::Done);
            entry.insert("count", count);
        } catch (const OrderRefused& refused) {
            entry.insert("outcome", refusalOutcome(refused));
            entry.insert("reason", refused.message());
        } catch (const db::Error& error) {
            entry.insert("outcome", outcome::Failed);
            entry.insert("reason", error.message());
        }
        journal.write(entry);
    }

    // Up to three windows of each family open at once, each booked a while after it was opened.
    template <class Window, class Open, class Book>
    void windowStep(QList<Window>& open, Open&& openOne, Book&& bookOne) {
        if (open.isEmpty() || (open.size() < 3 && bookingRandom(2) == 0))
            openOne();
        else
            bookOne(open.takeAt(bookingRandom(int(open.size()))));
    }

    // In the salesman family, one step in five changes the salesman outright. The others open or
    // save header forms.
    void step() {
        const QString family = anyOf(families);
        if (family == booking::Settle)
            windowStep(
                stageWindows, [&] { openStageWindow(); }, [&](const StageWindow& w) { bookStage(w); });
        else if (family == booking::Rates)
            windowStep(
                rateWindows, [&] { openRateWindow(); }, [&](RateWindow w) { submitRates(std::move(w)); });
        else if (bookingRandom(5) == 0)
            changeSalesman();
        else
            windowStep(
                headerForms, [&] { openHeaderForm(); }, [&](HeaderForm f) { saveHeader(std::move(f)); });
    }
};

BookingDesk::BookingDesk(OrderDataModule& data, JournalWriter& journal, std::function<QString()> nextTag,
                         const QStringList& families, const QString& folder)
    : d(new Impl(data, journal, std::move(nextTag), families, folder)) {}

BookingDesk::~BookingDesk() {
    delete d;
}

// True while at least one family is left to step.
bool BookingDesk::isOn() const {
    return !d->families.isEmpty();
}

void BookingDesk::step() {
    d->step();
}

// --- Checks ---

namespace {

// The done commands of a kind.
QList<Entry> doneOf(const QList<Entry>& journal, const QString& kind) {
    // Only entries of the kind that report done. Refused, busy and failed ones changed nothing
    // stored.
    QList<Entry> done;
    for (const Entry& entry : journal)
        if (entry.kind() == kind && entry.done())
            done << entry;
    return done;
}

// A count shown by the windows whose bookings were done, each one once: 0 up to the count stored.
void countChain(Check& check, const QString& what, QList<int> shown, int stored) {
    std::sort(shown.begin(), shown.end());
    bool twice = false;
    for (int i = 1; i < shown.size(); ++i)
        if (shown.at(i) == shown.at(i - 1)) {
            twice = true;
            bookingNote(check, QStringLiteral("%1: two bookings done from windows that showed %2")
                                   .arg(what)
                                   .arg(shown.at(i)));
        }
    if (shown.size() != stored)
        bookingNote(
            check, QStringLiteral("%1: %2 stored, %3 reported done").arg(what).arg(stored).arg(shown.size()));
    else if (!twice && !shown.isEmpty() && shown.last() != stored - 1)
        bookingNote(check, QStringLiteral("%1: %2 stored, yet a booking done showed %3")
                               .arg(what)
                               .arg(stored)
                               .arg(shown.last()));
}

} // namespace

// settleCheck reads every order header and line once, then checks each settle order's payments,
// received amount, paid state, and per-product shipments against the done entries.
Check booking::settleCheck(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{QStringLiteral("each payment and shipment booked once per window shown, 结帐完成 kept")};
    struct Header {
        QString status;
        int payments = 0;
        double received = 0;
    };
    QHash<QString, Header> headers;
    for (const QVariantList& row : rows(transaction, "select odid, oddqzt, skcs, ysk from ordertable"))
        headers.insert(bookingText(row[0]), {bookingText(row[1]), row[2].toInt(), row[3].toDouble()});
    struct Line {
        double shipped = 0;
        int shipments = 0;
    };
    QHash<QString, Line> lines; // order | product
    for (const QVariantList& row : rows(transaction, "select id, cpid, fhsl, fhcs from orderdtltable"))
        lines.insert(bookingText(row[0]) + '|' + bookingText(row[1]), {row[2].toDouble(), row[3].toInt()});

    const QList<Entry> pays = doneOf(journal, Pay), ships = doneOf(journal, Ship);
    for (const QString& order : settleOrders()) {
        const Header stored = headers.value(order);
        QList<int> shownPayments;
        double paid = 0;
        bool paidInFull = false;
        for (const Entry& entry : pays)
            if (entry.object.value("target").toString() == order) {
                shownPayments << entry.object.value("payments").toInt();
                paid += entry.amount();
                paidInFull = paidInFull || entry.object.value("final").toBool();
                // A partial payment must not be done on an order its window showed as already
                // paid.
                if (entry.object.value("status").toString() == OrderBook::Unit::PaidState &&
                    !entry.object.value("final").toBool())
                    bookingNote(check,
                                QStringLiteral("%1: %2, a payment in part, was done on the order shown "
                                               "结帐完成")
                                    .arg(order, entry.tag()));
            }
        countChain(check, order + QStringLiteral(" payments"), shownPayments, stored.payments);
        if (cents(paid) != cents(stored.received))
            bookingNote(check, QStringLiteral("%1: %2 received, payments reported done %3")
                                   .arg(order)
                                   .arg(stored.received, 0, 'f', 2)
                                   .arg(paid, 0, 'f', 2));
        // Any done final payment must leave the order in the paid state.
        if (paidInFull && stored.status != OrderBook::Unit::PaidState)
            bookingNote(
                check,
                QStringLiteral("%1 was paid in full, yet its state is '%2'").arg(order, stored.status));
        for (const QString& product : settleProducts()) {
            const Line line = lines.value(order + '|' + product);
            QList<int> shownShipments;
            double shipped = 0;
            for (const Entry& entry : ships) {
                const QJsonObject quantities = entry.quantities();
                // Only shipments that included this product count toward its chain and total.
                if (entry.object.value("target").toString() != order || !quantities.contains(product))
                    continue;
                shownShipments << entry.object.value("shipments").toObject().value(product).toInt();
                shipped += quantities.value(product).toDouble();
            }
            countChain(check, QStringLiteral("%1 %2 shipments").arg(order, product), shownShipments,
                       line.shipments);
            // The stored shipped quantity must equal the journaled sum, and it may not exceed the
            // completed pieces, allowing for floating error.
            if (std::abs(shipped - line.shipped) > 1e-6 || line.shipped > ShippablePieces + 1e-6)
                bookingNote(check, QStringLiteral("%1 %2: %3 shipped, shipments reported done %4")
                                       .arg(order, product)
                                       .arg(line.shipped)
                                       .arg(shipped));
        }
    }
    return check;
}

// For each plan row, madeBy maps a rate text to the tag that wrote it and takenBy maps a rate text
// to the done submission that started from it. Two submissions taking the same rate means one
// overwrote the other unseen.
Check booking::rateCheck(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{
        QStringLiteral("each rate stored was submitted from a window that showed the rate it replaced")};
    // Each record's rates: what left each, and which done submission started from it.
    struct Chain {
        QHash<QString, QString> madeBy, takenBy;
    };
    QHash<QString, Chain> chains;
    for (const QString& order : rateOrders())
        for (const QString& product : rateProducts())
            for (const QString& process : rateProcesses())
                chains[rateRecord(order, product, process)].madeBy.insert(rateText(SeedRate),
                                                                          QStringLiteral("seed"));
    for (const Entry& entry : doneOf(journal, RateSubmit)) {
        const QJsonObject typed = entry.object.value("rates").toObject();
        for (auto it = typed.begin(); it != typed.end(); ++it) {
            const QString record = rateRecord(entry.object.value("target").toString(), it.key(),
                                              entry.object.value("process").toString());
            Chain& chain = chains[record];
            const QString from = it.value().toArray().at(0).toString();
            const QString to = it.value().toArray().at(1).toString();
            if (chain.takenBy.contains(from))
                bookingNote(check, QStringLiteral("%1: %2 and %3 were both done from %4")
                                       .arg(record, chain.takenBy.value(from), entry.tag(), from));
            chain.takenBy.insert(from, entry.tag());
            chain.madeBy.insert(to, entry.tag());
        }
    }
    QHash<QString, QString> stored;
    for (const QVariantList& row : rows(transaction, "select ddcph, gxm, gj from ddcpgxtable")) {
        const QString key = bookingText(row[0]);
        const qsizetype colon = key.indexOf(':');
        // Only rows whose order part is a rate order are compared; other orders' plans are
        // ignored.
        if (colon > 0 && rateOrders().contains(key.left(colon)))
            stored.insert(rateRecord(key.left(colon), key.mid(colon + 1), bookingText(row[1])),
                          rateText(row[2].toDouble()));
    }
    for (auto it = chains.cbegin(); it != chains.cend(); ++it) {
        const Chain& chain = it.value();
        // A submission that started from a rate nobody wrote shows it read a value that should not
        // exist.
        for (auto taken = chain.takenBy.cbegin(); taken != chain.takenBy.cend(); ++taken)
            if (!chain.madeBy.contains(taken.key()))
                bookingNote(check, QStringLiteral("%1: %2 was done from %3, which no submission wrote")
                                       .arg(it.key(), taken.value(), taken.key()));
        if (!stored.contains(it.key())) {
            bookingNote(check, QStringLiteral("%1 is gone").arg(it.key()));
            continue;
        }
        const QString now = stored.value(it.key());
        // The stored rate must have been written by some done submission. If a later done
        // submission started from it, it should have been replaced, so seeing it again means a
        // write was lost.
        if (!chain.madeBy.contains(now))
            bookingNote(
                check,
                QStringLiteral("%1 holds %2, which no submission reported done wrote").arg(it.key(), now));
        else if (chain.takenBy.contains(now))
            bookingNote(check, QStringLiteral("%1 holds %2 of %3 again, after %4 was done from it")
                                   .arg(it.key(), now, chain.madeBy.value(now), chain.takenBy.value(now)));
    }
    return check;
}

// For each order, madeBy maps a change count to the tag and salesman of the command that left it,
// with count 0 left by the seed. A count left twice means two done commands started from the same
// header.
Check booking::salesmanCheck(db::Transaction& transaction, const QList<Entry>& journal) {
    Check check{QStringLiteral("no header save from a form shown before a salesman change wrote it back")};
    struct Left {
        QString tag, salesman;
    };
    QHash<QString, QHash<int, Left>> madeBy; // order → change count → the command that left it
    for (const QString& order : salesmanOrders())
        madeBy[order].insert(0, {QStringLiteral("seed"), FirstSalesman});
    QList<Entry> saves;
    for (const Entry& entry : journal) {
        if (!entry.done() || (entry.kind() != SalesmanChange && entry.kind() != HeaderSave))
            continue;
        const QString order = entry.object.value("target").toString();
        const int count = entry.object.value("count").toInt();
        QHash<int, Left>& left = madeBy[order];
        if (left.contains(count))
            bookingNote(check, QStringLiteral("%1: change count %2 left by both %3 and %4")
                                   .arg(order)
                                   .arg(count)
                                   .arg(left.value(count).tag, entry.tag()));
        left.insert(count, {entry.tag(), entry.text()});
        if (entry.kind() == HeaderSave)
            saves << entry;
    }
    // A save wrote the salesman its form showed: the one the command that left its count wrote.
    for (const Entry& save : saves) {
        const QString order = save.object.value("target").toString();
        const int loaded = save.object.value("loaded").toInt();
        const Left from = madeBy.value(order).value(loaded);
        // A save must raise the count by exactly one and write the salesman that the command
        // leaving its loaded count wrote; otherwise it restored an older salesman.
        if (save.object.value("count").toInt() != loaded + 1 || from.salesman != save.text())
            bookingNote(
                check, QStringLiteral("%1: %2 saved salesman '%3' from count %4, which %5 left with '%6'")
                           .arg(order, save.tag(), save.text())
                           .arg(loaded)
                           .arg(from.tag.isEmpty() ? QStringLiteral("no command") : from.tag, from.salesman));
    }
    // The query is built from the fixed salesman order names joined into one literal list.
    for (const QVariantList& row :
         rows(transaction, QStringLiteral("select odid, odywy, odxgcs from ordertable where odid in ('%1')")
                               .arg(salesmanOrders().join("','")))) {
        const QString order = bookingText(row[0]);
        const int count = row[2].toInt();
        const QHash<int, Left> left = madeBy.value(order);
        const QList<int> counts = left.keys();
        // The stored count must equal the highest journaled count, and the stored salesman must be
        // the one left there. With no done command, this is 0 and the first salesman.
        const int last = counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
        if (count != last || left.value(count).salesman != bookingText(row[1]))
            bookingNote(check, QStringLiteral("%1 holds salesman '%2' at count %3; the last done command "
                                              "%4 left '%5' at count %6")
                                   .arg(order, bookingText(row[1]))
                                   .arg(count)
                                   .arg(left.value(last).tag, left.value(last).salesman)
                                   .arg(last));
    }
    return check;
}

} // namespace load
