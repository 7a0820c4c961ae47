/*
 * Reads and writes the data behind the transfer tab: the waiting and transferred order lists, an
 * order's lines, the parts and process plans of each line, and the transfer, cancel and mark
 * commands. Each plan row shown is remembered in planRowsRead_ under a key made of plan kind, plan
 * key and code. save and removeRow compare the stored row against that remembered copy, so a row
 * changed at another workstation is refused rather than overwritten, and a successful save
 * refreshes the copies from what it read back. The commands run as OrderBook units through unit(),
 * which turns database failures and refusals into lastError_ and a false result. transferRefusal
 * names the right in module 转单 that each command needs.
 */
#include "ordermgr/transfer/TransferStore.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "Transaction.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/UserRights.h"

#include <QSet>
#include <array>
#include <initializer_list>

namespace ordermgr {

namespace {

// Module name under which transferRefusal looks up every right.
const QString Module = QStringLiteral("转单");

// A null date gives an empty cell instead of a formatted default date.
QString dateText(const QVariant& value) {
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

QString numberText(const QVariant& value) {
    return displayformat::formatNumber(value.toDouble(), QStringLiteral("0.##"));
}

// Text cell of the named column, passed through TrimRight before it is shown or compared.
QString text(const db::Statement& statement, const char* column) {
    return orders::TrimRight(statement.value(QString::fromLatin1(column)).toString());
}

// An empty cell is 0; other cells were checked before the save.
double number(const QString& cell) {
    return cell.trimmed().isEmpty() ? 0.0 : cell.trimmed().toDouble();
}

// Thrown inside a unit of work when the order is no longer in the state the command starts from.
struct StateChanged {};

// A parts-plan row's cells from the columns that hold, in this order, the part's code, name,
// quantity, unit, loss, process and note: the plan and the catalogue name them differently.
QStringList partsPlanCells(const db::Statement& statement, const std::array<const char*, 7>& columns) {
    // Cell 4 (loss) is shown as a whole number; cell 6 (note) is not trimmed, unlike the text
    // cells.
    return {text(statement, columns[0]),
            text(statement, columns[1]),
            numberText(statement.value(columns[2])),
            text(statement, columns[3]),
            QString::number(statement.value(columns[4]).toInt()),
            text(statement, columns[5]),
            statement.value(columns[6]).toString()};
}

// The columns of a plan row a delete finds unchanged: all that the plan's statement reads.
const QStringList PartsPlanColumns = {"PJBH", "PJMC", "SL", "DW",  "DJ",  "XJ",
                                      "BLZT", "QHSE", "YQ", "SHL", "SUGX"};
// Every process-plan column the plan query's row is remembered with, for the comparison before a
// delete.
const QStringList ProcessPlanColumns = {"GXM", "NYD", "GJ",  "BDCPS", "DW",  "SCBYQ", "SXRQ", "XXRQ", "CSD",
                                        "CSM", "JSD", "JSM", "HGS",   "CBS", "BFS",   "BS",   "YY",   "FZR"};

// The columns of a process-plan row that this form writes.
const QStringList ProcessPlanWritten = {"GXM", "NYD", "BDCPS", "DW", "SCBYQ"};

// Chooses which columns are kept for each row that is read or read back.
const QStringList& planColumns(PlanKind kind) {
    return kind == PlanKind::Parts ? PartsPlanColumns : ProcessPlanColumns;
}

// The rows of an order list: number, customer, delivery date, salesman, order date, the further
// columns and last the order's requirements. The list's reading ends its own transaction step.
QList<QStringList> orderListRows(db::Transaction& transaction, const QString& sql,
                                 std::initializer_list<const char*> furtherColumns) {
    // Waiting rows get no further columns and so have 6 cells; transferred rows add PJSH and GXSH
    // before the requirements, giving 8.
    db::Statement list(transaction, sql);
    list.execute();
    QList<QStringList> rows;
    while (list.next()) {
        QStringList row{text(list, "ODID"), text(list, "CSTID"), dateText(list.value("ODJHRQ")),
                        text(list, "ODYWY"), dateText(list.value("ODZDRQ"))};
        for (const char* column : furtherColumns)
            row << text(list, column);
        rows << row + QStringList{text(list, "ODDDYQ")};
    }
    list.close();
    // The commit ends the step, so a list reading leaves no transaction open between reloads.
    transaction.commit();
    return rows;
}

} // namespace

// The three statements are prepared once and reused on each call; the lines query adds, per
// product, the sum of fb_sl in tb_cpzkb, which lines() reports as stock.
TransferStore::TransferStore(db::Transaction& transaction, OrderBook& book)
    : transaction_(transaction), book_(book),
      linesQuery_(transaction,
                  QStringLiteral("select orderdtltable.*,(select sum(tb_cpzkb.fb_sl) from tb_cpzkb where "
                                 "tb_cpzkb.fb_cph=orderdtltable.cpid) as fb_sl from orderdtltable where "
                                 "id= :id order by intid")),
      partsQuery_(transaction, QStringLiteral("select * from ddsspj where ddcph= :key order by pjbh")),
      processesQuery_(transaction,
                      QStringLiteral("select * from ddcpgxtable where ddcph= :key order by gxm")) {}

// Only db::Error and OrderRefused are caught here; any other exception thrown by the work, such as
// StateChanged, leaves unit() and reaches the caller.
template <typename Work> bool TransferStore::unit(const QString& order, Work&& work) {
    lastError_.clear();
    try {
        book_.run(order, work);
        return true;
    } catch (const db::Error& error) {
        lastError_ = errortext::databaseFailure(error);
        return false;
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
        return false;
    }
}

// Example: order "A1" and code "P01  " give "A1:P01"; save later splits the key at its first ':'
// to get the order back.
QString TransferStore::planKey(const QString& order, const QString& code) {
    return order + ':' + orders::TrimRight(code);
}

// Waiting orders have no transfer state or 未转单, and their audit name contains ADT.
QList<QStringList> TransferStore::waitingOrders() {
    return orderListRows(transaction_,
                         QStringLiteral("select * from ordertable where (oddqzt is null or oddqzt='未转单') "
                                        "and (odshname containing 'ADT') order by odid"),
                         {});
}

QList<QStringList> TransferStore::transferredOrders() {
    return orderListRows(transaction_,
                         QStringLiteral("select * from ordertable where oddqzt='已转单' order by odid"),
                         {"PJSH", "GXSH"});
}

// Closing first lets the statement be run again even if an earlier call left it open.
QList<TransferLine> TransferStore::lines(const QString& order) {
    linesQuery_.close();
    linesQuery_.setParam("id", order);
    linesQuery_.execute();
    QList<TransferLine> lines;
    while (linesQuery_.next()) {
        TransferLine line;
        line.code = text(linesQuery_, "CPID");
        line.reference = text(linesQuery_, "CPID2");
        line.quantity = linesQuery_.value("CPMC").toDouble();
        line.unit = text(linesQuery_, "CPDW");
        line.set = linesQuery_.value("CPCT").toInt();
        line.description = linesQuery_.value("CPMS").toString();
        line.mark = linesQuery_.value("CPSH").toInt();
        // A product with no tb_cpzkb rows has a null sum, which toInt turns into 0.
        line.stock = linesQuery_.value("FB_SL").toInt();
        lines << line;
    }
    linesQuery_.close();
    transaction_.commit();
    return lines;
}

// Newlines separate the parts, so a key containing ':' cannot run into the code; the code is
// trimmed, so padded and unpadded spellings give one key.
QString TransferStore::planRowKey(PlanKind kind, const QString& key, const QString& code) {
    return QString::number(int(kind)) + QLatin1Char('\n') + key + QLatin1Char('\n') + orders::TrimRight(code);
}

QList<PlanRow> TransferStore::plan(PlanKind kind, const QString& key) {
    db::Statement& query = kind == PlanKind::Parts ? partsQuery_ : processesQuery_;
    query.close();
    query.setParam("key", key);
    query.execute();
    QList<PlanRow> rows;
    // The form shows one plan of each kind: what was read of another is of no use any more.
    const QString kindPrefix = QString::number(int(kind)) + QLatin1Char('\n');
    // Removes every remembered row of this kind, whatever its plan key, so only the most recently
    // read plan of each kind can be saved or deleted against; rows of the other kind stay.
    planRowsRead_.removeIf([&](const auto& entry) { return entry.key().startsWith(kindPrefix); });
    while (query.next()) {
        // The whole row, in the columns of planColumns, is remembered under the code just as it
        // was read.
        planRowsRead_.insert(
            planRowKey(kind, key, query.value(kind == PlanKind::Parts ? "PJBH" : "GXM").toString()),
            db::LoadedRecord::fromRow(query, planColumns(kind)));
        PlanRow row;
        // For the order's plan the loss is SHL, the process SUGX and the note YQ.
        if (kind == PlanKind::Parts)
            row.cells = partsPlanCells(query, {"PJBH", "PJMC", "SL", "DW", "SHL", "SUGX", "YQ"});
        else
            row.cells = {text(query, "GXM"), text(query, "NYD"), numberText(query.value("BDCPS")),
                         text(query, "DW"), query.value("SCBYQ").toString()};
        rows << row;
    }
    query.close();
    return rows;
}

// Template rows from pjyyb or gyyyb, each marked "new" so that save inserts them; a process row
// takes the order line's quantity and unit and leaves the second cell empty.
QList<PlanRow> TransferStore::catalogue(PlanKind kind, const QString& code, double quantity,
                                        const QString& unit) {
    db::Statement query(transaction_,
                        kind == PlanKind::Parts
                            ? QStringLiteral("select PJBH,SHUL,MSXX,SHAOL,PJMC,LLGXU,DANWEI from pjyyb "
                                             "where cpbh = :code order by lineid")
                            : QStringLiteral("select GYMC,GYZY,GXSJ from gyyyb where cpbh = :code "
                                             "order by gxsj, lineid"));
    query.setParam("code", code);
    query.execute();
    QList<PlanRow> rows;
    while (query.next()) {
        PlanRow row;
        row.marker = QStringLiteral("new");
        if (kind == PlanKind::Parts)
            row.cells = partsPlanCells(query, {"PJBH", "PJMC", "SHUL", "DANWEI", "SHAOL", "LLGXU", "MSXX"});
        else
            row.cells = {text(query, "GYMC"), QString(), numberText(quantity), unit,
                         query.value("GYZY").toString()};
        rows << row;
    }
    query.close();
    transaction_.commit();
    return rows;
}

TransferStore::SaveResult TransferStore::save(PlanKind kind, const QString& key, const QList<PlanRow>& rows) {
    SaveResult result;
    const bool parts = kind == PlanKind::Parts;
    // The order is the part of the key before the first ':', and the line code is everything after
    // it.
    const QString order = key.section(QLatin1Char(':'), 0, 0);
    const QString list = QStringLiteral("订单 %1 的 %2 的%3")
                             .arg(order, key.section(QLatin1Char(':'), 1),
                                  parts ? QStringLiteral("配件列表") : QStringLiteral("工序列表"));
    // A code twice in the list is the user's to mend, not a change made elsewhere.
    QSet<QString> codes;
    // Rows with blank codes are skipped; with codes "A", "B", "A" the check stops at index 2 and
    // nothing is written.
    for (int index = 0; index < rows.size(); ++index) {
        const QString code = orders::TrimRight(rows.at(index).cells.value(0));
        if (code.trimmed().isEmpty())
            continue;
        if (codes.contains(code)) {
            result.failedRow = index;
            result.error = QStringLiteral("“%1”在列表中出现了两次。").arg(code);
            return result;
        }
        codes.insert(code);
    }
    // A row another workstation has stored since this list was read: one under a code this save
    // inserts, or the stored row an update names gone or renamed.
    const auto changedElsewhere = [&](const QString& what) {
        // Only builds the refusal, which the caller throws; its Changed reason later makes
        // result.changed true with no failed row.
        return OrderRefused(
            OrderRefused::Reason::Changed, order,
            QStringLiteral("%1在本工作站显示之后已被另一工作站修改（%2），本次保存没有写入任何"
                           "内容，列表已重新读取。")
                .arg(list, what));
    };
    // Index of the row being written, reported as failedRow on error; it is set back to -1 after
    // the loop so that a failure after the rows are written points at none.
    int current = -1;
    // The rows as this save leaves them stored, read in its unit; the codes they were read under.
    QHash<QString, db::LoadedRecord> written;
    QStringList replaced;
    try {
        book_.run(order, [&](OrderBook::Unit& book) {
            // Both collections are cleared at the start of the work, so they hold only what this
            // run of it recorded.
            written.clear();
            replaced.clear();
            db::Statement readBack(
                book.transaction(),
                parts ? QStringLiteral("select * from ddsspj where ddcph = :key and pjbh = :code")
                      : QStringLiteral("select * from ddcpgxtable where ddcph = :key and gxm = :code"));
            for (current = 0; current < rows.size(); ++current) {
                const PlanRow& row = rows.at(current);
                const QString code = orders::TrimRight(row.cells.value(0));
                // A row without a marker is not written. "new" means insert; any other marker is
                // the stored code being updated, which may differ from the row's new code when the
                // row is renamed.
                if (code.trimmed().isEmpty() || row.marker.isEmpty())
                    continue;
                const QString marker =
                    row.marker == QStringLiteral("new") ? QString() : orders::TrimRight(row.marker);
                // The stored row an update names must still hold what this form read or saved of
                // the columns it writes; a process row's piece rate and production records are
                // written by others and stay out of the comparison.
                const db::LoadedRecord shown = marker.isEmpty()
                                                   ? db::LoadedRecord()
                                                   : planRowsRead_.value(planRowKey(kind, key, marker))
                                                         .only(parts ? PartsPlanColumns : ProcessPlanWritten);
                // false means the write matched no stored row holding the shown values.
                bool stored = false;
                try {
                    if (parts)
                        stored = book.writePartsPlan(
                            key, marker, code, row.cells.value(1), number(row.cells.value(2)),
                            row.cells.value(3),
                            row.cells.value(4).trimmed().isEmpty() ? 0 : row.cells.value(4).trimmed().toInt(),
                            row.cells.value(5), row.cells.value(6), shown);
                    else
                        stored = book.writeProcessPlan(
                            key, marker, code, orders::TrimRight(row.cells.value(1)),
                            number(row.cells.value(2)), row.cells.value(3), row.cells.value(4), shown);
                } catch (const db::Error& error) {
                    // A duplicate key means another workstation inserted the code; any other
                    // database error goes to the outer handler with current still set.
                    if (!error.isUniqueViolation())
                        throw;
                    qWarning("transfer planning: %s", qUtf8Printable(error.message()));
                    throw changedElsewhere(QStringLiteral("“%1”已经存在").arg(code));
                }
                // Rereading under the old code tells apart a row that was modified from one that
                // was deleted, for the message.
                if (!stored) {
                    readBack.close();
                    readBack.setParams({{"key", key}, {"code", marker}});
                    readBack.execute();
                    const bool there = readBack.next();
                    readBack.close();
                    throw changedElsewhere(there ? QStringLiteral("“%1”已被修改").arg(marker)
                                                 : QStringLiteral("“%1”已不存在").arg(marker));
                }
                // Rereads under the new code, so that what is remembered matches the database,
                // including columns this form does not write.
                readBack.close();
                readBack.setParams({{"key", key}, {"code", code}});
                readBack.execute();
                if (readBack.next())
                    written.insert(planRowKey(kind, key, code),
                                   db::LoadedRecord::fromRow(readBack, planColumns(kind)));
                readBack.close();
                // The entry under the old code is dropped after the unit; when the code is
                // unchanged, inserting written then puts the fresh copy back under the same key.
                if (!marker.isEmpty())
                    replaced << planRowKey(kind, key, marker);
            }
            current = -1;
        });
        // The remembered rows change only after run returns, so a refused or failed save leaves
        // them as they were read.
        result.saved = true;
        for (const QString& old : std::as_const(replaced))
            planRowsRead_.remove(old);
        planRowsRead_.insert(written);
    } catch (const OrderRefused& refusal) {
        // A Changed refusal names no row; any other refusal points at the row being written when
        // it was thrown.
        result.changed = refusal.reason() == OrderRefused::Reason::Changed;
        result.failedRow = result.changed ? -1 : current;
        result.error = refusal.message();
    } catch (const db::Error& error) {
        qWarning("transfer planning: %s", qUtf8Printable(error.message()));
        result.failedRow = current;
        // Overlong text gets its own message; every other database error gives the generic one.
        result.error = error.isStringTruncation() ? QStringLiteral("有内容超过了允许的长度。")
                                                  : QStringLiteral("写入数据库出错。");
    }
    return result;
}

// Returns Changed when the row is not among those read or the delete reports a conflict, Failed on
// a refusal or a database error, and Removed otherwise. The remembered copy is dropped only on
// success.
TransferStore::Removal TransferStore::removeRow(PlanKind kind, const QString& key, const QString& item) {
    lastError_.clear();
    const bool parts = kind == PlanKind::Parts;
    const QString code = orders::TrimRight(item);
    const auto read = planRowsRead_.constFind(planRowKey(kind, key, code));
    try {
        // A row this form never read is not deleted on its word.
        if (read == planRowsRead_.cend())
            throw db::RecordConflict(db::RecordConflict::Kind::Changed,
                                     OrderBook::Unit::planRowName(parts, key, code));
        book_.removePlanRow(parts, key, code, *read);
    } catch (const db::RecordConflict& conflict) {
        lastError_ = conflict.message();
        return Removal::Changed;
    } catch (const OrderRefused& refusal) {
        lastError_ = refusal.message();
        return Removal::Failed;
    } catch (const db::Error& error) {
        qWarning("transfer planning: %s", qUtf8Printable(error.message()));
        lastError_ = QStringLiteral("写入数据库出错。");
        return Removal::Failed;
    }
    planRowsRead_.remove(planRowKey(kind, key, code));
    return Removal::Removed;
}

// Moves the line's mark from shown to to. If the row did not hold shown and stored is given,
// stored receives its current mark, 0 when the row is missing or the mark is null. Returns Failed
// when the unit fails, Done when moved, Changed otherwise.
TransferStore::MarkChange TransferStore::changeMark(const QString& order, const QString& code, int shown,
                                                    int to, int* stored) {
    bool moved = false;
    const bool ok = unit(order, [&](OrderBook::Unit& book) {
        moved = book.moveLineMark(order, code, shown, to);
        if (!moved && stored) {
            db::Statement read(
                book.transaction(),
                QStringLiteral("select coalesce(cpsh, 0) from orderdtltable where id = :id and "
                               "cpid = :cp"));
            read.setParams({{"id", order}, {"cp", code}});
            read.execute();
            *stored = read.next() ? read.value(0).toInt() : 0;
        }
    });
    if (!ok)
        return MarkChange::Failed;
    return moved ? MarkChange::Done : MarkChange::Changed;
}

// markTransferred returning false throws StateChanged, which unit() does not catch; it surfaces as
// Outcome::StateChanged, and lineWrites never run. Otherwise tracking starts before the line
// writes.
TransferStore::Outcome TransferStore::transferUnit(const QString& order,
                                                   const std::function<void(OrderBook::Unit&)>& lineWrites) {
    try {
        const bool ok = unit(order, [&](OrderBook::Unit& book) {
            if (!book.markTransferred(order))
                throw StateChanged{};
            book.startTracking(order);
            lineWrites(book);
        });
        return ok ? Outcome::Done : Outcome::Failed;
    } catch (const StateChanged&) {
        return Outcome::StateChanged;
    }
}

// Each pair is a line code and the count taken from stock for it.
TransferStore::Outcome TransferStore::transfer(const QString& order,
                                               const QList<std::pair<QString, int>>& stockTaken) {
    return transferUnit(order, [&](OrderBook::Unit& book) {
        for (const auto& [code, count] : stockTaken)
            book.setTakenFromStock(order, code, count);
    });
}

// Writes each line's finished and blank counts in the same unit as the transfer.
TransferStore::Outcome TransferStore::transferWithCounts(const QString& order,
                                                         const QList<ProductionCount>& counts) {
    return transferUnit(order, [&](OrderBook::Unit& book) {
        for (const ProductionCount& count : counts)
            book.setProductionCounts(order, count.code, count.finished, count.blanks);
    });
}

// Mirrors transferUnit: reports StateChanged when markNotTransferred returns false, and stops
// tracking otherwise.
TransferStore::Outcome TransferStore::cancel(const QString& order) {
    try {
        const bool ok = unit(order, [&](OrderBook::Unit& book) {
            if (!book.markNotTransferred(order))
                throw StateChanged{};
            book.stopTracking(order);
        });
        return ok ? Outcome::Done : Outcome::Failed;
    } catch (const StateChanged&) {
        return Outcome::StateChanged;
    }
}

// An empty string allows the command. Save accepts either 修改 or 录入; Confirm and Transfer both need
// 审核; Cancel needs 管理.
QString transferRefusal(const UserRights& rights, TransferCommand command) {
    switch (command) {
    case TransferCommand::Import:
        return rights.has(Module, QStringLiteral("录入")) ? QString() : QStringLiteral("权限不足。");
    case TransferCommand::Save:
        return rights.has(Module, QStringLiteral("修改")) || rights.has(Module, QStringLiteral("录入"))
                   ? QString()
                   : QStringLiteral("您没有保存的权限。保存需要“修改”或“录入”权限。");
    case TransferCommand::Confirm:
        return rights.has(Module, QStringLiteral("审核"))
                   ? QString()
                   : QStringLiteral("您没有“确认”的权限。“确认”需要“审核”权限。");
    case TransferCommand::Transfer:
        return rights.has(Module, QStringLiteral("审核"))
                   ? QString()
                   : QStringLiteral("您没有转单的权限。转单需“审核”权限。");
    case TransferCommand::Cancel:
        return rights.has(Module, QStringLiteral("管理"))
                   ? QString()
                   : QStringLiteral("您没有取消转单的权限。取消转单需管理权限。");
    }
    return {};
}

} // namespace ordermgr
