/*
 * Reads and writes the plating documents of one kind: a header row in DIANDUH and numbered lines
 * in diandub, both keyed by document number and kind. readHeader and readLines turn stored values
 * into the grid's text cells; the public readers run them on the shared transaction and then
 * commit it. save and setAudited each run inside a unit of work on the same attachment. Each first
 * refuses a document whose stored state no longer equals the one the window showed (save also
 * refuses an audited one), and only then deletes and inserts, or sets the mark. Database errors
 * and conflicts come back as outcomes, with the message also kept in lastError_.
 */
#include "ordermgr/plating/PlatingStore.h"

#include "Attachment.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// The stored audit mark. setAudited writes it or null, and readHeader compares the trimmed
// SHIFOUSHENHE with it.
const QString Audited = QStringLiteral("是");

const QString HeaderSql = QStringLiteral("select * from DIANDUH where id=:id and DANJULEIXING=:kind");
// readLines reads these columns by position, so their order must follow the grid: positions 0 to
// 11 fill columns 1, 2 and 4 to 13. XIAOJI is computed by the database as quantity received times
// price, so it is null when either of them is null.
const QString LinesSql =
    QStringLiteral("select LIUCHENGDAN,PJID,SHULIANG,SHOUDAOSHULIANG,DIANDUFEI,CIPINSHULIANG,"
                   "DIUSHIBAOFEI,PEICHANGDANJIA,SHOUHUORIQ,SHOUDAOSHULIANG * DIANDUFEI as XIAOJI,"
                   "YANSHOUREN,BEIZHU from diandub where id=:id and DANJULEIXING=:kind order by xh");

// Reads a named column as trimmed text.
QString text(const db::Statement& statement, const char* column) {
    return statement.value(QString::fromLatin1(column)).toString().trimmed();
}

// A stored number as the grid shows it: integers without a point, others as typed back.
QString numberText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QString::number(value.toLongLong());
    return displayformat::plainNumber(value.toDouble());
}

QString dateText(const QVariant& value) {
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

// A cell as the value it is stored as; an empty cell is null. The cells passed the validation.
QVariant textValue(const QString& cell) {
    const QString value = cell.trimmed();
    return value.isEmpty() ? QVariant() : QVariant(value);
}
QVariant wholeValue(const QString& cell) {
    const QString value = cell.trimmed();
    // QString::toInt gives 0 for text that is not a whole number; the validation is relied on to
    // have kept such text out.
    return value.isEmpty() ? QVariant() : QVariant(value.toInt());
}
QVariant numberValue(const QString& cell) {
    const std::optional<double> value = fieldnumbers::parseNumber(cell);
    // An empty cell, or one parseNumber rejects, is stored as null rather than 0.
    return cell.trimmed().isEmpty() || !value ? QVariant() : QVariant(*value);
}
QVariant dateValue(const QString& cell) {
    const QString value = cell.trimmed();
    return value.isEmpty() ? QVariant() : QVariant(displayformat::parseDate(value));
}

} // namespace

// The order-lines query is created once per store and reused by every orderLines call.
PlatingStore::PlatingStore(db::Transaction& transaction, PlatingKind kind)
    : transaction_(transaction), kind_(kind),
      orderLinesQuery_(
          transaction,
          QStringLiteral("select CPID,CPMC,CPFZID from ORDERDTLTABLE where id=:id order by kuozhan6")) {}

QString PlatingStore::recordName(const QString& number) const {
    return (kind_ == PlatingKind::ProductionList ? QStringLiteral("生产总单 ")
                                                 : QStringLiteral("电镀录入单 ")) +
           number.trimmed();
}

// Gives no header when none of this kind is stored under the number. A null date leaves sent
// invalid and a null total leaves total empty, so two reads of the same row compare equal. A
// stored total is formatted with the "0.00" pattern.
std::optional<PlatingHeader> PlatingStore::readHeader(db::Transaction& transaction, const QString& number) {
    db::Statement query(transaction, HeaderSql);
    // Number and kind are both bound, so the two kinds can use the same number without touching
    // each other.
    query.setParam("id", number);
    query.setParam("kind", int(kind_));
    query.execute();
    std::optional<PlatingHeader> header;
    if (query.next()) {
        header.emplace();
        header->shop = text(query, "DIANDUCHANG");
        header->number = text(query, "ID");
        const QVariant sent = query.value("SONGDUSHIJIAN");
        if (!sent.isNull())
            header->sent = sent.toDate();
        const QVariant total = query.value("ZONG");
        if (!total.isNull())
            header->total = displayformat::formatNumber(total.toDouble(), QStringLiteral("0.00"));
        header->audited = text(query, "SHIFOUSHENHE") == Audited;
    }
    return header;
}

PlatingRows PlatingStore::readLines(db::Transaction& transaction, const QString& number) {
    db::Statement query(transaction, LinesSql);
    query.setParam("id", number);
    query.setParam("kind", int(kind_));
    query.execute();
    PlatingRows rows;
    while (query.next()) {
        const auto cell = [&query](int column) { return query.value(column); };
        // Columns 0 and 3 are not stored and stay empty.
        rows << QStringList{QString(),
                            cell(0).toString().trimmed(),
                            cell(1).toString().trimmed(),
                            QString(),
                            numberText(cell(2)),
                            numberText(cell(3)),
                            numberText(cell(4)),
                            numberText(cell(5)),
                            numberText(cell(6)),
                            numberText(cell(7)),
                            dateText(cell(8)),
                            numberText(cell(9)),
                            cell(10).toString().trimmed(),
                            cell(11).toString().trimmed()};
    }
    return rows;
}

std::optional<PlatingHeader> PlatingStore::header(const QString& number) {
    std::optional<PlatingHeader> header = readHeader(transaction_, number);
    // The shared transaction is committed after each public read.
    transaction_.commit();
    return header;
}

PlatingRows PlatingStore::lines(const QString& number) {
    PlatingRows rows = readLines(transaction_, number);
    transaction_.commit();
    return rows;
}

PlatingDocument PlatingStore::document(const QString& number) {
    // Header and lines are read in one transaction before a single commit. This is the pair that
    // save and setAudited later compare against as the shown document.
    PlatingDocument document{readHeader(transaction_, number), readLines(transaction_, number)};
    transaction_.commit();
    return document;
}

PlatingRows PlatingStore::orderLines(const QString& order) {
    // The reused query is closed before it is rebound and again after reading, so each call starts
    // it afresh.
    orderLinesQuery_.close();
    orderLinesQuery_.setParam("id", order);
    orderLinesQuery_.execute();
    PlatingRows rows;
    while (orderLinesQuery_.next()) {
        // 流程单 is the trimmed order number followed by the 1-based line position: order "A1" gives
        // "A11", "A12", and so on.
        const QString sheet = order.trimmed() + QString::number(rows.size() + 1);
        // Nothing is received yet; the received date stays empty, so that the lines can be saved
        // as they come.
        rows << QStringList{QString(),
                            sheet,
                            text(orderLinesQuery_, "CPID"),
                            QString(),
                            numberText(orderLinesQuery_.value("CPMC")),
                            "0",
                            "0",
                            "0",
                            "0",
                            "0",
                            QString(),
                            "0",
                            QString(),
                            text(orderLinesQuery_, "CPFZID")};
    }
    orderLinesQuery_.close();
    transaction_.commit();
    return rows;
}

PlatingStore::SaveResult PlatingStore::save(const Save& document) {
    using namespace platingcolumn;
    SaveResult result;
    lastError_.clear();
    // Both numbers are trimmed, so numbers that differ only by spaces count as the same document.
    const QString number = document.number.trimmed();
    const QString loaded = document.loadedNumber.trimmed();
    // A document saved under another number leaves its old number: header and lines move together.
    // A new document (none loaded) removes nothing, so it never replaces another one.
    const bool moving = !loaded.isEmpty() && loaded != number;
    // When moving, both parts are written even if only one was asked for, because the old number's
    // header and lines are deleted.
    const bool writeHeader = document.header || moving;
    const bool writeLines = document.lines || moving;
    // old is the number that is checked and deleted. For a new document it is the new number;
    // there it is used only by the audit check, since removeOld is false.
    const QString old = loaded.isEmpty() ? number : loaded;
    const bool removeOld = !loaded.isEmpty();
    const int kind = int(kind_);

    // failedRow is kept outside the lambda so that the catch can report where a failure happened.
    // It is reset at each start of the lambda.
    int failedRow = -1;
    try {
        db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
            failedRow = -1;
            db::Statement audited(transaction,
                                  QStringLiteral("select count(*) from DIANDUH where (id=:old or id=:id) and "
                                                 "DANJULEIXING=:kind and SHIFOUSHENHE=:yes"));
            audited.setParams({{"old", old}, {"id", number}, {"kind", kind}, {"yes", Audited}});
            audited.execute();
            // A document marked audited under either the old or the new number ends the lambda
            // before any write.
            if (audited.next() && audited.value(0).toInt() > 0) {
                result.outcome = Outcome::Audited;
                return;
            }
            audited.close();
            if (document.shown && removeOld) {
                // The header is held first, so that two saves of the document meet here and the
                // later one compares with what the earlier one stored.
                db::Statement hold(transaction, QStringLiteral("update DIANDUH set DIANDUCHANG = DIANDUCHANG "
                                                               "where id=:id and DANJULEIXING=:kind"));
                hold.setParams({{"id", old}, {"kind", kind}});
                hold.execute();
                // The stored document is read the same way document() reads it, so an untouched
                // document compares equal to the shown one. A header that was shown but is now
                // gone counts as deleted; any other difference, lines included, counts as changed.
                const PlatingDocument stored{readHeader(transaction, old), readLines(transaction, old)};
                if (stored != *document.shown)
                    throw db::RecordConflict(document.shown->header && !stored.header
                                                 ? db::RecordConflict::Kind::Deleted
                                                 : db::RecordConflict::Kind::Changed,
                                             recordName(old));
            }
            // An error from the header statements is reported against row 0.
            if (writeHeader) {
                failedRow = 0;
                db::Statement remove(
                    transaction, QStringLiteral("delete from DIANDUH where id=:id and DANJULEIXING=:kind"));
                remove.setParams({{"id", old}, {"kind", kind}});
                if (removeOld)
                    remove.execute();
                db::Statement insert(
                    transaction,
                    QStringLiteral("insert into DIANDUH(ID,DANJULEIXING,DIANDUCHANG,SONGDUSHIJIAN,"
                                   "ZONG,FANHUISHIJIAN,ZHIDANREN,SHIFOUSHENHE) values(:id,:kind,"
                                   ":shop,:sent,:total,null,null,null)"));
                insert.setParams({{"id", number},
                                  {"kind", kind},
                                  {"shop", textValue(document.shop)},
                                  {"sent", document.sent.isValid() ? QVariant(document.sent) : QVariant()},
                                  {"total", numberValue(document.total)}});
                insert.execute();
            }
            if (writeLines) {
                failedRow = -1;
                db::Statement remove(
                    transaction, QStringLiteral("delete from diandub where id=:id and DANJULEIXING=:kind"));
                remove.setParams({{"id", old}, {"kind", kind}});
                if (removeOld)
                    remove.execute();
                db::Statement insert(
                    transaction,
                    QStringLiteral(
                        "insert into diandub(id,DANJULEIXING,xh,LIUCHENGDAN,PJID,SHULIANG,SHOUDAOSHULIANG,"
                        "DIANDUFEI,CIPINSHULIANG,DIUSHIBAOFEI,PEICHANGDANJIA,SHOUHUORIQ,YANSHOUREN,BEIZHU)"
                        "values(:id,:kind,:xh,:lcd,:pj,:sl,:sd,:fei,:cp,:ds,:pc,:rq,:ysr,:bz)"));
                // Each stored row keeps its grid position as xh, so skipped rows leave gaps. For
                // example, grid rows 1 and 3 are stored with xh 1 and 3, and readLines' order by
                // xh restores the grid order.
                for (int i = 0; i < document.rows.size(); ++i) {
                    const QStringList& row = document.rows.at(i);
                    if (!isStoredPlatingRow(row))
                        continue;
                    // Set before binding, so a failing insert is reported against this grid row.
                    failedRow = i + 1;
                    insert.setParams({{"id", number},
                                      {"kind", kind},
                                      {"xh", i + 1},
                                      {"lcd", textValue(row.value(ProcessSheet))},
                                      {"pj", textValue(row.value(Part))},
                                      {"sl", wholeValue(row.value(Sent))},
                                      {"sd", wholeValue(row.value(Received))},
                                      {"fei", numberValue(row.value(Price))},
                                      {"cp", wholeValue(row.value(Seconds))},
                                      {"ds", wholeValue(row.value(Lost))},
                                      {"pc", numberValue(row.value(Compensation))},
                                      {"rq", dateValue(row.value(ReceivedOn))},
                                      {"ysr", textValue(row.value(Inspector))},
                                      {"bz", textValue(row.value(Remark))}});
                    insert.execute();
                }
                // Set back to -1 once all lines are in, so a failure while rereading is laid to no
                // row.
                failedRow = -1;
            }
            // The result is reread inside the same unit of work. The window's next shown document
            // is therefore exactly what this save stored, and its next save compares against it.
            result.stored = {readHeader(transaction, number), readLines(transaction, number)};
            result.outcome = Outcome::Saved;
        });
    } catch (const db::RecordConflict& conflict) {
        // A conflict goes into the result only; lastError_ stays empty for it.
        result.outcome = Outcome::Conflict;
        result.conflict = conflict;
    } catch (const db::Error& error) {
        lastError_ = error.message();
        qWarning("plating document %s: %s", qUtf8Printable(number), qUtf8Printable(error.message()));
        result.outcome = Outcome::Failed;
        result.failedRow = failedRow;
        result.error = error.message();
        // duplicate is set only when the database reports a unique-key violation.
        result.duplicate = error.isUniqueViolation();
    }
    return result;
}

PlatingStore::AuditOutcome PlatingStore::setAudited(const QString& number, bool audited,
                                                    const std::optional<PlatingDocument>& shown) {
    lastError_.clear();
    // Both kept results are cleared so that they describe only this call.
    lastConflict_.reset();
    const QString id = number.trimmed();
    try {
        int changed = 0;
        db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& transaction) {
            db::Statement mark(
                transaction,
                QStringLiteral("update DIANDUH set SHIFOUSHENHE=:mark where id=:id and DANJULEIXING=:kind"));
            mark.setParams(
                {{"mark", audited ? QVariant(Audited) : QVariant()}, {"id", id}, {"kind", int(kind_)}});
            mark.execute();
            // The number of headers marked; zero means no header of this kind is stored under the
            // number.
            changed = mark.rowsAffected();
            // Without a shown document, or with one that had no stored header, the mark is applied
            // with no comparison.
            if (!shown || !shown->header)
                return;
            // A shown header that no longer exists is reported as a deletion.
            if (changed == 0)
                throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(id));
            // The header is held by the mark: the document compared is the one marked.
            PlatingDocument expected = *shown;
            // The shown document is given the new mark before the comparison, because the reread
            // header already carries it.
            expected.header->audited = audited;
            if (PlatingDocument{readHeader(transaction, id), readLines(transaction, id)} != expected)
                throw db::RecordConflict(db::RecordConflict::Kind::Changed, recordName(id));
        });
        // NotStored can only come from a call without a shown header, since with one a zero count
        // throws a deletion conflict.
        return changed > 0 ? AuditOutcome::Done : AuditOutcome::NotStored;
    } catch (const db::RecordConflict& conflict) {
        lastConflict_ = conflict;
        return AuditOutcome::Conflict;
    } catch (const db::Error& error) {
        lastError_ = error.message();
        qWarning("plating document %s audit: %s", qUtf8Printable(number), qUtf8Printable(error.message()));
        return AuditOutcome::Failed;
    }
}

} // namespace ordermgr
