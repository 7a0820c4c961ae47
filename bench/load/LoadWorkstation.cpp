/*
 * Runs one load-test workstation: runWorkstation writes an inf.ini into a temporary home folder,
 * opens the order program's databases through it and hands them to a Workstation that issues
 * random commands until a deadline. Each command (a parts receipt, return or issue, a
 * finished-goods receipt or issue, or a step of one of the workstation's own orders) goes through
 * the program's stores and is written as one journal entry. Every entry carries a tag unique to
 * this workstation. The form, production and booking desks take shares of the commands when their
 * families are on, and share the same tag counter. Orders advance at most one stage per command,
 * and after the deadline a summary with the stock conflict counters closes the journal.
 */
#include "LoadWorkstation.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "DbError.h"
#include "InfIni.h"
#include "LoadBooking.h"
#include "LoadForms.h"
#include "LoadJournal.h"
#include "LoadProduction.h"
#include "PartsStock.h"
#include "StockUnit.h"
#include "Transaction.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderLineStore.h"
#include "ordermgr/orderentry/OrderStore.h"
#include "ordermgr/process/ProcessLists.h"
#include "ordermgr/process/ProcessStore.h"
#include "ordermgr/process/StageStore.h"
#include "ordermgr/store/FinishedStore.h"
#include "ordermgr/transfer/TransferStore.h"
#include "picture/warehouse/PartsIssue.h"

namespace load {

namespace {

using namespace ordermgr;

// An order of this workstation and how far along it is.
struct OwnOrder {
    // Stages in the order advance walks them; a failed command leaves the stage as it was, so the
    // same step is tried again when the order is next picked.
    enum Stage { Made, Lined, Edited, Audited, Transferred, Started, Completed, Shipped, Paid, Ended };
    QString number;
    Stage stage = Made;
    // Replaced only after a save succeeds, so it mirrors the stored lines; saveLines uses it to
    // tell existing lines from new ones.
    QList<std::pair<QString, int>> lines; // product, quantity as last saved
    // Index into lines; after the last line it goes back to 0, so the start pass and then the
    // completion pass each visit every line.
    int stepLine = 0;                     // the next line whose step starts or completes
};

// Most of its stores are built on the module's IBTransaction3 and its order book, so the core
// commands of one workstation work through the same transaction.
class Workstation {
public:
    // The desks get a lambda calling nextTag, so their tags come from the same counter as the
    // workstation's own commands and never repeat within one workstation.
    Workstation(int index, OrderDataModule& data, JournalWriter& journal, const QStringList& forms)
        : index_(index), data_(data), journal_(journal),
          forms_(
              data.IBTransaction3, journal, [this] { return nextTag(); }, forms),
          formsOn_(std::any_of(forms.cbegin(), forms.cend(),
                               [](const QString& family) {
                                   // Forms run only for families besides production and the
                                   // booking families: with forms = {"production"}, formsOn_ is
                                   // false and productionOn_ true.
                                   return family != production::Family &&
                                          !booking::families().contains(family);
                               })),
          production_(data, journal, [this] { return nextTag(); }),
          productionOn_(forms.contains(production::Family)),
          bookings_(
              data, journal, [this] { return nextTag(); }, forms, data.exeFolder()),
          parts_(data.IBDatabase3ord),
          finished_(data.IBDatabase3ord, data.IBTransaction3, [&data] { return data.CurrentUserId(); }),
          orders_(data.IBTransaction3), lines_(data.IBTransaction3),
          transfers_(data.IBTransaction3, data.orderBook()),
          processes_(data.IBTransaction3, data.orderBook()), stages_(data.IBTransaction3, data.orderBook()) {}

    void run(qint64 untilMsecs) {
        while (QDateTime::currentMSecsSinceEpoch() < untilMsecs) {
            // Counts every pass, desk steps included, for the summary.
            ++commands_;
            // Forms take a share of their own when they are on, and so do the process windows.
            if (formsOn_ && random(4) == 0) {
                forms_.step();
                continue;
            }
            if (productionOn_ && random(5) == 0) {
                production_.step();
                continue;
            }
            if (bookings_.isOn() && random(4) == 0) {
                bookings_.step();
                continue;
            }
            // Over 0–99: parts receipt 16%, parts return 6%, parts issue 18%, finished-goods
            // receipt 8%, finished-goods issue 8%, order step 44%.
            const int pick = random(100);
            if (pick < 16)
                partsReceipt(false);
            else if (pick < 22)
                partsReceipt(true);
            else if (pick < 40)
                partsIssue();
            else if (pick < 48)
                finishedGoods(true);
            else if (pick < 56)
                finishedGoods(false);
            else
                orderStep();
        }
        // Read once after the deadline; the counters are cast to qint64 for the JSON entry.
        const stock::ConflictCounters& counters = stock::conflictCounters();
        journal_.write({{"kind", kind::Summary},
                        {"commands", commands_},
                        {"conflicts", qint64(counters.conflicts)},
                        {"retries", qint64(counters.retries)},
                        {"givenUp", qint64(counters.givenUp)}});
    }

private:
    // below must be positive; the result lies in [0, below), which makes any() pick a valid index
    // of a non-empty list.
    static int random(int below) { return int(QRandomGenerator::global()->bounded(below)); }
    template <class T> static const T& any(const QList<T>& list) { return list.at(random(int(list.size()))); }

    // Workstation 3 tags its commands "W3#1", "W3#2", …; the pre-increment makes the first number
    // 1.
    QString nextTag() { return QStringLiteral("W%1#%2").arg(index_).arg(++tags_); }

    // Parts P01 and P02 are also stocked in red.
    static QString colourOf(const QString& part) {
        return (part == "P01" || part == "P02") && random(2) ? QStringLiteral("红") : QString();
    }

    void partsReceipt(bool isReturn) {
        const QString tag = nextTag();
        stock::ReceiptHeader header;
        header.supplierCode = any(SharedNames::suppliers());
        header.isReturn = isReturn;
        header.stockKind = random(4) == 0 ? stock::Blanks : stock::QualifiedParts;
        header.userName = tag;
        header.remark = QStringLiteral("负载");
        header.date = QDate::currentDate();
        QList<stock::ReceiptLine> lines;
        QStringList chosen = SharedNames::parts();
        // A return has one line, a receipt one to three; takeAt removes each drawn part, so no
        // part appears twice in one voucher.
        const int count = isReturn ? 1 : 1 + random(3);
        for (int row = 1; row <= count; ++row) {
            const QString part = chosen.takeAt(random(int(chosen.size())));
            lines << stock::ReceiptLine{row,
                                        part,
                                        colourOf(part),
                                        QStringLiteral("个"),
                                        QString::number(1 + random(4)),
                                        QString::number(isReturn ? 1 + random(3) : 5 + random(16))};
        }
        // The kind depends on isReturn; outcome, number or text are added once the booking's
        // result is known.
        QJsonObject entry{{"kind", isReturn ? kind::PartsReturn : kind::PartsReceipt}, {"tag", tag}};
        try {
            const stock::ReceiptResult result = parts_.receive(header, lines);
            entry.insert("outcome", outcome::Done);
            entry.insert("number", result.number);
            entry.insert("lines", int(result.bookedRows.size()));
        } catch (const stock::ReceiptError& error) {
            // The error's text decides the outcome: one phrase marks the receipt as busy, another
            // as refused, anything else as failed.
            entry.insert("outcome", error.message().contains(QStringLiteral("另一个工作站")) ? outcome::Busy
                                    : error.message().contains(QStringLiteral("退货数量超过"))
                                        ? outcome::Refused
                                        : outcome::Failed);
            entry.insert("text", error.message());
        }
        journal_.write(entry);
    }

    void partsIssue() {
        const QString tag = nextTag();
        QJsonObject entry{{"kind", kind::PartsIssue}, {"tag", tag}};
        try {
            // The number is drawn when the issue starts and committed at once, as the issue
            // window draws it.
            picture::PartsIssue issue(data_.IBDatabase3ord);
            // The number is drawn before the part and quantity, so an issue that is later refused
            // or busy still used a number.
            stock::IssueHeader header;
            header.number = issue.drawIssueNumber(QDate::currentDate());
            header.stockKind = random(4) == 0 ? stock::Blanks : stock::QualifiedParts;
            header.applicant = QStringLiteral("负载");
            header.userName = tag;
            header.date = QDate::currentDate();
            entry.insert("number", header.number);
            // Each issue books a single part, quantity 1 to 6.
            const QString part = any(SharedNames::parts());
            const stock::ItemOutcome result =
                issue.issueItem(header, {part, colourOf(part), QString::number(1 + random(6))});
            // An item that was not issued is journaled as refused with 0 lines.
            entry.insert("outcome",
                         result.kind == stock::ItemOutcome::Kind::Issued ? outcome::Done : outcome::Refused);
            entry.insert("lines", result.kind == stock::ItemOutcome::Kind::Issued ? 1 : 0);
        } catch (const stock::RecordBusy& busy) {
            entry.insert("outcome", outcome::Busy);
            entry.insert("text", busy.message());
        } catch (const db::Error& error) {
            entry.insert("outcome", outcome::Failed);
            entry.insert("text", error.message());
        }
        journal_.write(entry);
    }

    void finishedGoods(bool receipt) {
        const QString tag = nextTag();
        QList<StoreLine> lines;
        QStringList chosen = SharedNames::products();
        // One or two distinct products; receipts take 2 to 7 each and issues 1 to 4, so issues
        // stay smaller than receipts.
        const int count = 1 + random(2);
        for (int row = 1; row <= count; ++row)
            lines << StoreLine{row, chosen.takeAt(random(int(chosen.size()))),
                               QString::number(receipt ? 2 + random(6) : 1 + random(4)), QStringLiteral("个"),
                               QStringLiteral("2")};
        // The order the goods come from carries the command's mark, which the voucher lines keep.
        const FinishedStore::Booking booking = receipt
                                                   ? finished_.receive(any(SharedNames::stores()), tag, lines)
                                                   : finished_.issue(any(SharedNames::stores()), tag, lines);
        QJsonObject entry{{"kind", receipt ? kind::FinishedIn : kind::FinishedOut}, {"tag", tag}};
        switch (booking.outcome) {
        case FinishedStore::Outcome::Booked:
            entry.insert("outcome", outcome::Done);
            entry.insert("number", receipt ? booking.receiptNo : booking.issueNo);
            entry.insert("lines", int(lines.size()));
            break;
        // A shortage is refused and carries no number or text.
        case FinishedStore::Outcome::Shortage:
            entry.insert("outcome", outcome::Refused);
            break;
        case FinishedStore::Outcome::Failed:
            // Failures are split by the error's text into busy and failed, as with parts receipts.
            entry.insert("outcome", booking.error.contains(QStringLiteral("另一个工作站")) ? outcome::Busy
                                                                                           : outcome::Failed);
            entry.insert("text", booking.error);
            break;
        }
        journal_.write(entry);
    }

    // One command on one of this workstation's orders: a new order, or the next step of one.
    void orderStep() {
        std::vector<OwnOrder*> open;
        for (OwnOrder& order : orders())
            if (order.stage != OwnOrder::Ended)
                open.push_back(&order);
        // A new order is made while fewer than three are open, and otherwise 1 time in 8, so each
        // workstation keeps at least three orders in progress once its inserts succeed.
        if (open.size() < 3 || random(8) == 0) {
            makeOrder();
            return;
        }
        // An order is picked among the open ones only, so an Ended order is never advanced.
        advance(*open.at(random(int(open.size()))));
    }

    std::vector<OwnOrder>& orders() { return own_; }

    // Each entry takes a fresh tag, so every journal entry of an order has its own tag.
    QJsonObject orderEntry(const QString& kind, const OwnOrder& order, bool done, const QString& error = {}) {
        QJsonObject entry{{"kind", kind},
                          {"tag", nextTag()},
                          {"order", order.number},
                          {"outcome", done ? outcome::Done : outcome::Failed}};
        // An empty error adds no text field, so successes carry none unless the caller adds one.
        if (!error.isEmpty())
            entry.insert("text", error);
        // What the order's state is now: the next check compares the last one with what is stored.
        entry.insert("state", orders_.status(order.number));
        return entry;
    }

    void makeOrder() {
        OwnOrder order;
        // The number counts every order this workstation kept, ended or not: workstation 2 with
        // five orders makes "L2-0006"; a failed insert is not kept, so the same number is tried
        // next time.
        order.number = QStringLiteral("L%1-%2").arg(index_).arg(own_.size() + 1, 4, 10, QChar('0'));
        OrderRecord record;
        record.odid = order.number;
        record.cstid = QStringLiteral("C1");
        record.cstnane = QStringLiteral("负载客户");
        record.odjhrq = QDate::currentDate().addDays(7);
        record.odzdrq = QDate::currentDate();
        record.odddyq = QStringLiteral("第1版");
        bool done = true;
        QString error;
        try {
            orders_.insert(record);
        } catch (const db::Error& e) {
            done = false;
            error = e.message();
        }
        journal_.write(orderEntry(kind::OrderMade, order, done, error));
        // Only stored orders are tracked and advanced.
        if (done)
            own_.push_back(order);
    }

    bool saveLines(OwnOrder& order, const QList<std::pair<QString, int>>& lines, const QString& kind) {
        std::vector<LineToSave> save;
        // Positions go 1, 3, 5, … in the order of lines.
        int position = 1;
        for (const auto& [product, quantity] : lines) {
            LineToSave entry;
            entry.line.orderId = order.number;
            entry.line.code = product;
            entry.line.quantity = quantity;
            entry.line.unit = QStringLiteral("个");
            entry.line.price = 2;
            entry.line.description = QStringLiteral("负载 %1").arg(product);
            entry.position = position;
            position += 2;
            // A product already in the saved lines is passed with its stored code, so it is
            // treated as that line changed; an empty code treats it as a new line.
            const bool stored =
                std::any_of(order.lines.cbegin(), order.lines.cend(),
                            [&code = product](const auto& line) { return line.first == code; });
            entry.storedCode = stored ? product : QString();
            // Every line is marked changed, so each one is written.
            entry.changed = true;
            save.push_back(entry);
        }
        bool done = true;
        QString error;
        try {
            lines_.save(order.number, save, {}, true);
        } catch (const db::Error& e) {
            done = false;
            error = e.message();
        }
        QJsonObject entry = orderEntry(kind, order, done, error);
        // The journal records the quantities asked for, even when the save failed.
        QJsonObject quantities;
        for (const auto& [product, quantity] : lines)
            quantities.insert(product, quantity);
        entry.insert("quantities", quantities);
        entry.insert("lines", int(lines.size()));
        journal_.write(entry);
        // order.lines moves only on success, so a failed save leaves the next attempt comparing
        // against what is really stored.
        if (done)
            order.lines = lines;
        return done;
    }

    void advance(OwnOrder& order) {
        switch (order.stage) {
        case OwnOrder::Made: {
            QStringList chosen = SharedNames::products();
            QList<std::pair<QString, int>> lines;
            // Two distinct products, quantities 1 to 5.
            for (int line = 0; line < 2; ++line)
                lines.append({chosen.takeAt(random(int(chosen.size()))), 1 + random(5)});
            if (saveLines(order, lines, kind::OrderLines))
                order.stage = OwnOrder::Lined;
            break;
        }
        // The header is updated first; if that fails the lines are not touched, and if the line
        // save fails the stage stays Lined, so the whole edit repeats next time.
        case OwnOrder::Lined: {
            // The header's remark and every line's quantity change.
            OrderRecord record;
            record.odid = order.number;
            record.cstid = QStringLiteral("C1");
            record.cstnane = QStringLiteral("负载客户");
            record.odjhrq = QDate::currentDate().addDays(8);
            record.odzdrq = QDate::currentDate();
            record.odddyq = QStringLiteral("第2版");
            bool done = true;
            QString error;
            try {
                orders_.update(order.number, record, true);
            } catch (const db::Error& e) {
                done = false;
                error = e.message();
            }
            QJsonObject entry = orderEntry(kind::OrderEdited, order, done, error);
            // On success the text field holds the new remark, so the check can see which version
            // was stored.
            entry.insert("text", done ? record.odddyq : error);
            journal_.write(entry);
            if (!done)
                break;
            // Each quantity grows by 1 to 3: a line of 4 becomes 5 to 7.
            QList<std::pair<QString, int>> lines = order.lines;
            for (auto& line : lines)
                line.second += 1 + random(3);
            if (saveLines(order, lines, kind::OrderLines))
                order.stage = OwnOrder::Edited;
            break;
        }
        case OwnOrder::Edited: {
            // An order is audited once it is confirmed, as a user must.
            bool done = false;
            try {
                done = orders_.confirm(order.number, QStringLiteral("客户确认"), QStringLiteral("负载"),
                                       QStringLiteral("未确认")) &&
                       orders_.audit(order.number, QStringLiteral("负载"));
            } catch (const OrderRefused&) {
            }
            journal_.write(orderEntry(kind::OrderAudited, order, done));
            if (done)
                order.stage = OwnOrder::Audited;
            break;
        }
        case OwnOrder::Audited: {
            const TransferStore::Outcome result = transfers_.transfer(order.number, {});
            QJsonObject entry = orderEntry(kind::OrderTransferred, order,
                                           result == TransferStore::Outcome::Done, transfers_.lastError());
            entry.insert("lines", int(order.lines.size()));
            journal_.write(entry);
            if (result == TransferStore::Outcome::Done)
                order.stage = OwnOrder::Transferred;
            break;
        }
        // Both stages share this code: from Transferred each line's process is started, from
        // Started each is completed, one line per command.
        case OwnOrder::Transferred:
        case OwnOrder::Started: {
            const bool completing = order.stage == OwnOrder::Started;
            const auto& [product, quantity] = order.lines.at(order.stepLine);
            ProcessStep step;
            step.order = order.number;
            step.product = product;
            step.process = SharedNames::process();
            step.record.total = quantity;
            step.record.unit = QStringLiteral("个");
            // A completion reports the whole line quantity as qualified and handed over.
            if (completing) {
                step.record.qualified = quantity;
                step.record.handedOver = quantity;
            }
            // The line as this workstation left it: the process started by its own start, or not yet.
            const LineLists shown{completing ? processlists::added({}, step.process) : QString(), {}, {}};
            const ProcessStore::Outcome result = completing
                                                     ? processes_.complete(step, data_.CurrentUserId(), shown)
                                                     : processes_.start(step, data_.CurrentUserId(), shown);
            QJsonObject entry = orderEntry(completing ? kind::StepCompleted : kind::StepStarted, order,
                                           result.done, result.error);
            entry.insert("product", product);
            entry.insert("amount", quantity);
            journal_.write(entry);
            if (!result.done)
                break;
            // With two lines, stepLine goes 0 → 1, then 1 → 2; 2 equals the count, so it resets to
            // 0 and the stage moves on. A failed step keeps stepLine, so that line is tried again.
            if (++order.stepLine == order.lines.size()) {
                order.stepLine = 0;
                order.stage = completing ? OwnOrder::Completed : OwnOrder::Started;
            }
            break;
        }
        // Every line ships its full quantity.
        case OwnOrder::Completed: {
            QList<Shipment> shipments;
            QStringList products;
            QJsonObject quantities;
            for (const auto& [product, quantity] : order.lines) {
                shipments << Shipment{product, double(quantity)};
                products << product;
                quantities.insert(product, quantity);
            }
            const StageStore::Outcome result =
                stages_.ship(order.number, QStringLiteral("$发货"), products, shipments, true);
            // The error and the too-much text are joined, so either one fills the entry's text.
            QJsonObject entry = orderEntry(kind::Shipped, order, result.done, result.error + result.tooMuch);
            entry.insert("quantities", quantities);
            journal_.write(entry);
            if (result.done)
                order.stage = OwnOrder::Shipped;
            break;
        }
        // The amount is the lines' value at the price of 2 that saveLines stored: quantities 3 and
        // 4 pay 2 × 7 = 14.
        case OwnOrder::Shipped: {
            double amount = 0;
            QStringList products;
            for (const auto& line : order.lines) {
                amount += 2.0 * line.second;
                products << line.first;
            }
            const StageStore::Outcome result =
                stages_.pay(order.number, QStringLiteral("$结帐"), products, amount, true);
            QJsonObject entry = orderEntry(kind::Paid, order, result.done, result.error);
            entry.insert("amount", amount);
            journal_.write(entry);
            if (result.done)
                order.stage = OwnOrder::Paid;
            break;
        }
        // Either exception leaves done false; the order stays Paid and is tried again.
        case OwnOrder::Paid: {
            // 结束订单: an order not in production any more after its payment.
            bool done = false;
            try {
                done = data_.orderBook().end(order.number);
            } catch (const db::Error&) {
            } catch (const OrderRefused&) {
            }
            journal_.write(orderEntry(kind::OrderEnded, order, done));
            if (done)
                order.stage = OwnOrder::Ended;
            break;
        }
        // orderStep never picks Ended orders, so this case only keeps the switch complete.
        case OwnOrder::Ended:
            break;
        }
    }

    int index_;
    OrderDataModule& data_;
    JournalWriter& journal_;
    FormDesk forms_;
    bool formsOn_;
    ProductionDesk production_;
    bool productionOn_;
    BookingDesk bookings_;
    stock::PartsStock parts_;
    FinishedStore finished_;
    OrderStore orders_;
    OrderLineStore lines_;
    TransferStore transfers_;
    ProcessStore processes_;
    StageStore stages_;
    // Every order this workstation made, ended ones included; its size numbers the next order.
    std::vector<OwnOrder> own_;
    qint64 commands_ = 0;
    // The one counter behind nextTag, for the desks' tags too.
    int tags_ = 0;
};

} // namespace

// Returns 2 when the journal, the inf.ini or the databases cannot be set up, and 0 once the run
// reached untilMsecs.
int runWorkstation(int index, const db::ConnectionParams& main, qint64 untilMsecs, const QString& journalPath,
                   const QStringList& forms) {
    JournalWriter journal(journalPath);
    if (!journal.isOpen()) {
        qWarning("workstation %d: journal %s cannot be written", index, qPrintable(journalPath));
        return 2;
    }
    // The workstation's own folder with the inf.ini that names the server database.
    QTemporaryDir home;
    const QString picture = home.filePath("picture.fdb");
    // The server's user and password serve both the main database and the picture database kept in
    // the temporary folder.
    if (!InfIni::write(home.filePath("inf.ini"),
                       InfIni::connectionValues(main.database, main.user, main.password, picture, main.user,
                                                main.password))) {
        qWarning("workstation %d: inf.ini cannot be written", index);
        return 2;
    }
    OrderDataModule data;
    data.SetExeFolder(home.path() + '/');
    // Any result but 1 is a failed connection, reported with the module's last connection error.
    if (data.OpenDatabases(3) != 1) {
        qWarning("workstation %d: %s", index, qPrintable(data.lastConnectionError()));
        return 2;
    }
    // The Workstation lives only for this run; its desks and stores are gone before the folder is
    // removed.
    Workstation(index, data, journal, forms).run(untilMsecs);
    return 0;
}

} // namespace load
