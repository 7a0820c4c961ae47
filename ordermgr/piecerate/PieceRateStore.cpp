/*
 * Validates typed piece-rate lines and books them into tb_jjgz, lists the records of a period, and
 * deletes the listed ones. Booking checks each filled line in a fixed order, then inserts the
 * lines that count as records in one committed transaction. openListing opens the listing dataset,
 * either per record or grouped by worker. It also fills listed_ with each record's id and compared
 * column values, read beside the sums for the merged form. remove then deletes each listed record
 * only while those values are unchanged, inside one unit of work, and reports a conflict through
 * db::requireRecordWritten.
 */
#include "ordermgr/piecerate/PieceRateStore.h"

#include <cmath>
#include <map>

#include "Attachment.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorText.h"
#include "FieldNumbers.h"
#include "FieldRules.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"

namespace ordermgr {

namespace {

// The single format used both to write row times and to parse them back.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A count cell: empty is 0; otherwise a whole number of 0 or more.
bool readCount(const QString& text, int* value) {
    // Examples: " 12 " gives 12, "" gives 0, and "-3" or "1.5" is refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = trimmed.toInt(&ok);
    return ok && *value >= 0;
}

// Unreadable text counts as 0; it is used after firstInvalid has checked the counts.
int countOf(const QString& text) {
    int value = 0;
    return readCount(text, &value) ? value : 0;
}

// A rate typed as a finite number ("nan" and "inf" are none).
bool readRate(const QString& text, double* value) {
    // An unparseable rate leaves 0 in value and returns false.
    const std::optional<double> rate = fieldnumbers::parseNumber(text);
    *value = rate.value_or(0);
    return rate.has_value();
}

// The rate and the amount are stored with four decimals in eighteen digits.
bool fitsAmount(double value) {
    // Four decimals in eighteen digits leave fourteen whole digits, hence the bound below 1e14.
    return std::abs(value) < 1e14;
}

// Anything not matching the format exactly after trimming yields an invalid QDateTime.
QDateTime readTime(const QString& text) {
    return QDateTime::fromString(text.trimmed(), TimeFormat);
}

// The period's condition; the end day counts whole.
QString periodCondition(const PieceRateQuery& conditions) {
    // The range is half-open: bindPeriod binds von to the start day and bis to the day after the
    // end day, so the end day's last second is included.
    QString condition = QStringLiteral(" where fd_sj>=:von and fd_sj<:bis");
    if (!conditions.worker.isEmpty())
        condition += QStringLiteral(" and fd_gh=:gh");
    return condition;
}

// The typed texts of a line and the columns of tb_jjgz they are booked into, trimmed.
const QString RecordTable = QStringLiteral("tb_jjgz");
// The member pointer picks the line's text, and field tells the page which cell to select when
// fieldrules refuses it.
struct TextColumn {
    const char* column;
    const char16_t* caption;
    QString PieceRateLine::*value;
    PieceRateStore::Field field;
};
const TextColumn TextColumns[] = {
    {"fd_gh", u"工号\\姓名", &PieceRateLine::worker, PieceRateStore::Field::Worker},
    {"fd_gx", u"工序", &PieceRateLine::process, PieceRateStore::Field::Process},
    {"fd_ddh", u"订单号", &PieceRateLine::order, PieceRateStore::Field::Order},
    {"fd_cph", u"产品编号", &PieceRateLine::product, PieceRateStore::Field::Product}};
// Runs once when the file's statics are initialised, registering the table's text columns with
// fieldrules under the form name.
[[maybe_unused]] const bool recordTextsNoted = [] {
    QStringList columns;
    for (const TextColumn& text : TextColumns)
        columns << QString::fromLatin1(text.column);
    fieldrules::noteForm({QStringLiteral("计件工资"), RecordTable, columns});
    return true;
}();

// A template so that the listing Dataset and the merged form's Statement bind the same parameters.
template <class Target> void bindPeriod(Target& target, const PieceRateQuery& conditions) {
    target.setParam(QStringLiteral("von"), conditions.from.startOfDay());
    // Binding the start of the following day makes the end day count whole.
    target.setParam(QStringLiteral("bis"), conditions.to.addDays(1).startOfDay());
    if (!conditions.worker.isEmpty())
        target.setParam(QStringLiteral("gh"), conditions.worker);
}

} // namespace

// The listing reads through the given transaction, while bookings and deletions open their own on
// database_.
PieceRateStore::PieceRateStore(db::Attachment& database, db::Transaction& reading)
    : database_(database), listing_(std::make_unique<db::Dataset>(reading)) {
    // Money columns are formatted on every open of either query form; the fieldIndex check skips a
    // missing field.
    QObject::connect(listing_.get(), &db::Dataset::afterOpen, [listing = listing_.get()] {
        for (const char* field : {"fd_gj", "fd_zj"})
            if (listing->fieldIndex(field) >= 0)
                listing->setDisplayFormat(field, QStringLiteral("#0.00"));
    });
}

PieceRateStore::~PieceRateStore() = default;

QString PieceRateStore::timeText(const QDateTime& time) {
    return time.toString(TimeFormat);
}

// Only worker text or a count marks a line as typed; times and copied-down texts alone do not.
bool PieceRateStore::isFilled(const PieceRateLine& line) {
    for (const QString* cell : {&line.worker, &line.qualified, &line.defects, &line.scrap, &line.total})
        if (!cell->trimmed().isEmpty())
            return true;
    return false;
}

// Example: a filled line with total "0" is validated but not booked.
bool PieceRateStore::isRecord(const PieceRateLine& line) {
    return isFilled(line) && !line.time.trimmed().isEmpty() && countOf(line.total) > 0;
}

// Returns the index of the first refused filled line, or -1. Checks run in order: time, counts,
// text rules, then the rate only for totals above 0. The reason starts with the line's grid row
// number.
int PieceRateStore::firstInvalid(const QList<PieceRateLine>& lines, QString* reason, Field* field) {
    const auto refuse = [&](int index, Field at, const QString& why) {
        if (reason)
            *reason = QStringLiteral("第%1行").arg(lines.at(index).row) + why;
        if (field)
            *field = at;
        return index;
    };
    for (int index = 0; index < lines.size(); ++index) {
        const PieceRateLine& line = lines.at(index);
        if (!isFilled(line))
            continue;
        if (!readTime(line.time).isValid())
            return refuse(index, Field::Time, QStringLiteral("的时间不是日期时间（年-月-日 时:分:秒）。"));
        // Checked as qualified, defects, scrap, total, so the first bad one is reported.
        const struct {
            const QString* cell;
            Field field;
            QString name;
        } counts[] = {{&line.qualified, Field::Qualified, QStringLiteral("合格数")},
                      {&line.defects, Field::Defects, QStringLiteral("次品数")},
                      {&line.scrap, Field::Scrap, QStringLiteral("报废数")},
                      {&line.total, Field::Total, QStringLiteral("总数")}};
        for (const auto& count : counts) {
            int value = 0;
            if (!readCount(*count.cell, &value))
                return refuse(index, count.field,
                              QStringLiteral("的") + count.name + QStringLiteral("不是整数。"));
        }
        // fieldrules::check throws FieldRefused, and its message becomes the reason.
        for (const TextColumn& text : TextColumns) {
            try {
                fieldrules::check(RecordTable, QString::fromLatin1(text.column),
                                  (line.*(text.value)).trimmed(), QString::fromUtf16(text.caption));
            } catch (const fieldrules::FieldRefused& refused) {
                return refuse(index, text.field, QStringLiteral("的") + refused.message());
            }
        }
        if (countOf(line.total) == 0)
            continue; // not booked: its rate does not matter
        double rate = 0;
        if (!readRate(line.rate, &rate))
            return refuse(index, Field::Rate, QStringLiteral("的工价不是数字。"));
        // Example: rate 2e13 with 10 qualified gives 2e14 and is refused.
        if (!fitsAmount(rate) || !fitsAmount(rate * countOf(line.qualified)))
            return refuse(index, Field::Rate, QStringLiteral("的工价或金额太大，不能保存。"));
    }
    return -1;
}

// All inserts share one transaction, committed at the end. Any db::Error returns false with its
// text and leaves booked untouched; non-record lines are skipped.
bool PieceRateStore::enter(const QList<PieceRateLine>& lines, const QString& user, int* booked,
                           QString* error) {
    int count = 0;
    try {
        db::Transaction transaction(database_);
        transaction.run(
            [&] {
                db::Statement insert(
                    transaction,
                    QStringLiteral("insert into tb_jjgz(fd_sj,fd_gh,fd_ddh,fd_gx,fd_cph,fd_hgs,fd_cps,fd_bfs,"
                                   "fd_zs,fd_gj,fd_zj,fd_llr) values(:sj,:gh,:ddh,:gx,:cph,:hgs,:cps,:bfs,"
                                   ":zs,:gj,:zj,:llr)"));
                for (const PieceRateLine& line : lines) {
                    if (!isRecord(line))
                        continue;
                    double rate = 0;
                    readRate(line.rate, &rate);
                    const int qualified = countOf(line.qualified);
                    // Closed before rebinding so the same prepared insert runs once per line.
                    insert.close();
                    insert.setParams({{"sj", readTime(line.time)},
                                      {"gh", line.worker.trimmed()},
                                      {"ddh", line.order.trimmed()},
                                      {"gx", line.process.trimmed()},
                                      {"cph", line.product.trimmed()},
                                      {"hgs", qualified},
                                      {"cps", countOf(line.defects)},
                                      {"bfs", countOf(line.scrap)},
                                      {"zs", countOf(line.total)},
                                      {"gj", rate},
                                      {"zj", qualified * rate},
                                      {"llr", user}});
                    insert.execute();
                    ++count;
                }
            },
            db::Transaction::End::Commit);
    } catch (const db::Error& failure) {
        if (error)
            *error = errortext::databaseFailure(failure);
        return false;
    }
    if (booked)
        *booked = count;
    return true;
}

// The merged form groups by worker: earliest time, largest texts, and sums of counts, rates and
// amounts. The plain form lists every row in time order.
void PieceRateStore::open(db::Dataset& query, const PieceRateQuery& conditions) {
    QString sql;
    if (conditions.merged)
        sql = QStringLiteral(
                  "select min(FD_SJ)as FD_SJ,FD_GH,max(FD_DDH) as FD_DDH,max(FD_GX) as FD_GX,"
                  "max(FD_CPH) as FD_CPH,sum(FD_HGS) as FD_HGS,sum(FD_CPS)as FD_CPS,sum(FD_BFS)as FD_BFS,"
                  "sum(FD_ZS)as FD_ZS,sum(FD_GJ) as FD_GJ,sum(FD_ZJ) as FD_ZJ,max(FD_LLSJ)as FD_LLSJ,"
                  "max(FD_LLR) as FD_LLR,max(FD_SHR) as FD_SHR from tb_jjgz") +
              periodCondition(conditions) + QStringLiteral(" group by fd_gh");
    else
        sql = QStringLiteral("select * from tb_jjgz") + periodCondition(conditions) +
              QStringLiteral(" order by fd_sj");
    // Closed before the SQL changes so the dataset reopens with the new statement and bindings.
    query.close();
    query.setSql(sql);
    bindPeriod(query, conditions);
    query.open();
}

namespace {

// The columns a listed record is compared on when it is deleted. No program changes a record once
// booked; a change by hand elsewhere is seen in these.
const QStringList& comparedColumns() {
    static const QStringList columns{"fd_gh",  "fd_ddh", "fd_gx", "fd_cph", "fd_hgs",
                                     "fd_cps", "fd_bfs", "fd_zs", "fd_gj",  "fd_zj"};
    return columns;
}

// "计件工资记录 W1 2026-03-04 09:01:00": the worker and the time the user sees in the listing.
QString recordName(const QVariant& worker, const QVariant& time, qint64 id) {
    const QString when =
        time.toDateTime().isValid() ? PieceRateStore::timeText(time.toDateTime()) : QString::number(id);
    return QStringLiteral("计件工资记录 %1 %2").arg(worker.toString().trimmed(), when);
}

} // namespace

// Amounts closer than half of the fourth decimal place count as equal.
bool PieceRateStore::Totals::operator==(const Totals& other) const {
    // The amounts are stored with four decimals.
    return pieces == other.pieces && qualified == other.qualified &&
           std::abs(amount - other.amount) < 0.00005;
}

// Gives zero totals when the listing is closed; it works for the plain and merged forms alike.
PieceRateStore::Totals PieceRateStore::listingTotals() const {
    Totals totals;
    const db::Dataset& rows = *listing_;
    if (!rows.isOpen())
        return totals;
    for (int row = 0; row < rows.rowCount(); ++row) {
        totals.pieces += rows.value(row, QStringLiteral("FD_ZS")).toLongLong();
        totals.qualified += rows.value(row, QStringLiteral("FD_HGS")).toLongLong();
        totals.amount += rows.value(row, QStringLiteral("FD_ZJ")).toDouble();
    }
    return totals;
}

// In the plain form each listing row becomes one listed record, read from the listing itself.
void PieceRateStore::openListing(const PieceRateQuery& conditions) {
    listed_.clear();
    open(*listing_, conditions);
    if (!conditions.merged) {
        const db::Dataset& rows = *listing_;
        for (int row = 0; row < rows.rowCount(); ++row) {
            db::LoadedRecord values;
            for (const QString& column : comparedColumns())
                values.setValue(column, rows.value(row, column));
            const qint64 id = rows.value(row, QStringLiteral("fd_id")).toLongLong();
            listed_.push_back({id, values,
                               recordName(rows.value(row, QStringLiteral("fd_gh")),
                                          rows.value(row, QStringLiteral("fd_sj")), id)});
        }
        return;
    }
    // A summed row holds no keys: the records behind the sums are read beside them. A record booked
    // or deleted between the two reads shows in the sums; then both are read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        listed_.clear();
        Totals behind;
        db::Statement records(
            listing_->transaction(),
            QStringLiteral("select fd_id, fd_sj, %1 from tb_jjgz").arg(comparedColumns().join(',')) +
                periodCondition(conditions));
        bindPeriod(records, conditions);
        records.execute();
        while (records.next()) {
            const qint64 id = records.value(0).toLongLong();
            listed_.push_back({id, db::LoadedRecord::fromRow(records, comparedColumns()),
                               recordName(records.value(QStringLiteral("fd_gh")), records.value(1), id)});
            behind.pieces += records.value(QStringLiteral("fd_zs")).toLongLong();
            behind.qualified += records.value(QStringLiteral("fd_hgs")).toLongLong();
            behind.amount += records.value(QStringLiteral("fd_zj")).toDouble();
        }
        records.close();
        // Equal totals mean the listing and the record read saw the same records.
        if (behind == listingTotals())
            return;
        open(*listing_, conditions);
    }
}

// Each listed record is deleted by id plus the condition that its compared values are unchanged.
// Statements are cached by condition text, and the count of deletions is returned. A db::Error is
// logged and gives -1.
int PieceRateStore::remove(QString* error) {
    try {
        return db::runUnitOfWork(database_, [&](db::Transaction& transaction) {
            int deleted = 0;
            // One statement for each form of the condition (a value listed empty matches NULL too).
            std::map<QString, std::unique_ptr<db::Statement>> statements;
            for (const Listed& record : listed_) {
                const QString condition = record.values.unchangedCondition();
                // The map entry starts null, so each new condition form is prepared once.
                std::unique_ptr<db::Statement>& prepared = statements[condition];
                if (!prepared)
                    prepared = std::make_unique<db::Statement>(
                        transaction,
                        QStringLiteral("delete from tb_jjgz where fd_id = :id and ") + condition);
                db::Statement& erase = *prepared;
                erase.setParam("id", record.id);
                record.values.bindTo(erase);
                erase.execute();
                // The lookup tells requireRecordWritten whether a record that was not deleted
                // still exists, so a deletion elsewhere can be told apart from a change.
                db::requireRecordWritten(erase, record.name, [&] {
                    db::Statement find(transaction,
                                       QStringLiteral("select 1 from tb_jjgz where fd_id = :id"));
                    find.setParam("id", record.id);
                    find.execute();
                    return find.next();
                });
                ++deleted;
            }
            return deleted;
        });
    } catch (const db::Error& failure) {
        qWarning("piece-rate deletion: %s\n%s", qUtf8Printable(failure.message()),
                 qUtf8Printable(failure.statement()));
        if (error)
            *error = errortext::messageOf(failure);
        return -1;
    }
}

} // namespace ordermgr
