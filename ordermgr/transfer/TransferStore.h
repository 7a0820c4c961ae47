// The reads and writes of 转单 and 转单操作 (the transfer tab and dialog).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "Statement.h"
#include "ordermgr/core/OrderBook.h"

namespace db {
class Transaction;
}

namespace ordermgr {

class OrderBook;

// One line of an order as transfer planning shows it.
struct TransferLine {
    QString code;      // cpid, right-trimmed
    QString reference; // cpid2, right-trimmed
    double quantity = 0;
    QString unit;
    int set = 0;
    QString description;
    int mark = 0;  // cpsh: 0 none, 5 parts plan confirmed, 6 process plan confirmed, 11 both
    int stock = 0; // finished stock of the product over all stores
};

// A row of a plan grid: its cells from column 1 on and its change marker (empty: unchanged since
// loading; "new": to insert; else the part code or process name of its stored row).
// Parts: code, name, quantity, unit, loss rate, process, requirement.
// Processes: name, difficulty, number of products, unit, requirement.
struct PlanRow {
    QStringList cells;
    QString marker;
};

enum class PlanKind { Parts, Processes };

// The one writer of the plans of order lines (ddsspj, ddcpgxtable), of the lines' confirmation
// marks and finished-stock counts, of the tracking rows (M_gongxu) and of an order's transfer
// state. Every value is bound; each command is one command of the order book, which writes them
// (a unit of work of its own).
class TransferStore {
public:
    TransferStore(db::Transaction& transaction, OrderBook& book);

    // The audited orders waiting for transfer: odid, cstid, odjhrq, odywy, odzdrq, odddyq.
    QList<QStringList> waitingOrders();
    // The transferred orders: odid, cstid, odjhrq, odywy, odzdrq, pjsh, gxsh, odddyq.
    QList<QStringList> transferredOrders();

    QList<TransferLine> lines(const QString& order);
    static QString planKey(const QString& order, const QString& code);

    // What it reads of each row is kept: a row is deleted only while it is stored as read.
    QList<PlanRow> plan(PlanKind kind, const QString& key);
    // The product's bill of materials as new plan rows; processes take the line's quantity and unit.
    QList<PlanRow> catalogue(PlanKind kind, const QString& code, double quantity, const QString& unit);

    // Writes the rows with a code: "new" inserts, another marker updates the stored row it names.
    // One transaction: every row or none. On failure the index of the failing row in rows and
    // the reason in Chinese. A list another workstation saved since it was read here (a row to
    // insert stored meanwhile, a row to update gone) is refused as changed, naming the order.
    struct SaveResult {
        bool saved = false;
        bool changed = false;
        int failedRow = -1;
        QString error;
    };
    SaveResult save(PlanKind kind, const QString& key, const QList<PlanRow>& rows);
    // Deletes the stored row of the code (item) while it holds what plan() read of it or save()
    // wrote. Changed: another workstation changed or deleted it since, nothing deleted,
    // lastError() names it. Failed: a database error, lastError() says so.
    enum class Removal { Removed, Changed, Failed };
    Removal removeRow(PlanKind kind, const QString& key, const QString& item);

    // Moves the line's mark from the value the form showed to another. When the stored mark is no
    // longer the one shown (another workstation changed it), nothing is written and stored holds
    // the stored mark.
    enum class MarkChange { Done, Changed, Failed };
    MarkChange changeMark(const QString& order, const QString& code, int shown, int to, int* stored);

    // The order becomes "已转单" with a tracking row per line and the finished stock the lines take
    // (code, count), all together, and only when it is still waiting.
    enum class Outcome { Done, StateChanged, Failed };
    Outcome transfer(const QString& order, const QList<std::pair<QString, int>>& stockTaken);
    // The same with the production counts of the lines (code, finished into KUOZHAN9, blanks into
    // kuozhan10), as the simplified transfer of several orders writes them.
    struct ProductionCount {
        QString code;
        double finished = 0;
        double blanks = 0;
    };
    Outcome transferWithCounts(const QString& order, const QList<ProductionCount>& counts);
    // The order goes back to "未转单" and its tracking rows go, together, only when it is transferred.
    Outcome cancel(const QString& order);

    QString lastError() const { return lastError_; }

private:
    template <typename Work> bool unit(const QString& order, Work&& work);
    // The state, the tracking rows and then the line writes, in one unit of work.
    Outcome transferUnit(const QString& order, const std::function<void(OrderBook::Unit&)>& lineWrites);
    static QString planRowKey(PlanKind kind, const QString& key, const QString& code);

    db::Transaction& transaction_;
    OrderBook& book_;
    db::Statement linesQuery_;
    db::Statement partsQuery_;
    db::Statement processesQuery_;
    // Each plan row as last read or written here, by kind, plan key and code.
    QHash<QString, db::LoadedRecord> planRowsRead_;
    QString lastError_;
};

// The rights of the planning commands on the module "转单". The message when the user lacks it,
// empty when the command may run.
enum class TransferCommand { Import, Save, Confirm, Transfer, Cancel };
QString transferRefusal(const class UserRights& rights, TransferCommand command);

} // namespace ordermgr
