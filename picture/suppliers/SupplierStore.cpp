/*
 * Reads and writes the supplier table gysbiao and the part number table gyslhdzb on the
 * transaction given at construction. save compares the edited record with the shown one and then
 * either updates only the changed columns under an unchanged-value condition or inserts a new row.
 * removeAll, addPartNumber and bindPartNumber each run in a unit of work on the transaction's
 * attachment, while save, removePartNumber and the reads use the main transaction directly. The
 * list helpers only set SQL and parameters on a dataset and reopen it.
 */
#include "picture/suppliers/SupplierStore.h"

#include <cmath>

#include "Dataset.h"
#include "DbError.h"
#include "RecordColumns.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/core/RequestRefused.h"

namespace picture {

namespace {

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

// The columns the page edits: all but the receipt counter, which receipts move.
QVariantMap editedValues(const SupplierRecord& record) {
    QVariantMap values = record.values();
    values.remove(QStringLiteral("xyed"));
    return values;
}

// Only spaces at the end are removed, unlike trimmed; leading blanks stay. For example "G01   "
// becomes "G01".
QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

SupplierStore::SupplierStore(db::Transaction& transaction) : transaction_(transaction) {}

std::optional<SupplierRecord> SupplierStore::load(const QString& code) {
    // The code is bound as given, untrimmed; no matching row gives nullopt.
    db::Statement row(transaction_, QStringLiteral("select * from gysbiao where gysbn=:code"));
    row.setParams({{QStringLiteral("code"), code}});
    row.execute();
    if (!row.next())
        return std::nullopt;
    return SupplierRecord::fromValues(rowValues(row));
}

SupplierStore::SaveResult SupplierStore::save(const SupplierRecord& edited,
                                              const std::optional<SupplierRecord>& shown) {
    db::Transaction& main = transaction_;
    const QVariantMap values = editedValues(edited);
    // The update path needs a shown record with the same code; no shown record or a changed code
    // falls through to the insert below, which leaves the old supplier as it was.
    if (shown && edited.gysbn == shown->gysbn) {
        const QVariantMap before = editedValues(*shown);
        QVariantMap changed;
        // Only columns whose value differs from the shown one are kept: a changed telb beside an
        // untouched wfk writes telb alone, so a wfk moved elsewhere meanwhile keeps its value.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!sameValue(it.value(), before.value(it.key())))
                changed.insert(it.key(), it.value());
        if (changed.isEmpty())
            return SaveResult::Unchanged;
        // Each column written must still hold what the form showed: another workstation's change of
        // the same column is not overwritten, its changes of the others stay.
        // The record's date is written, not compared: a supplier stored without one shows today.
        QStringList compared = changed.keys();
        compared.removeAll(QStringLiteral("zdsj"));
        // The loaded record holds the shown values of the compared columns; its condition and
        // bound values tie the update to the row still holding them.
        const db::LoadedRecord loaded(compared, before);
        main.run([&] {
            db::Statement update(
                main, updateSql(QStringLiteral("gysbiao"), changed,
                                QStringLiteral("gysbn=:shownkey and ") + loaded.unchangedCondition()));
            QVariantMap params = changed;
            // The key is bound under its own name shownkey, apart from the parameters named after
            // the changed columns.
            params.insert(QStringLiteral("shownkey"), shown->gysbn);
            update.setParams(params);
            loaded.bindTo(update);
            update.execute();
            // The lambda tells requireRecordWritten whether the supplier is still stored, read
            // through load on the same transaction.
            db::requireRecordWritten(update, recordName(shown->gysbn),
                                     [&] { return load(shown->gysbn).has_value(); });
        });
        return SaveResult::Updated;
    }
    main.run([&] {
        QVariantMap inserted = values;
        // editedValues dropped xyed, so a new supplier gets the first receipt counter here.
        inserted.insert(QStringLiteral("xyed"), FirstReceiptCounter);
        db::Statement insert(main, insertSql(QStringLiteral("gysbiao"), inserted));
        insert.setParams(inserted);
        try {
            insert.execute();
        } catch (const db::Error& error) {
            // A unique violation, the code already stored, becomes a RequestRefused with the
            // taken-code text; every other database error is rethrown unchanged.
            if (error.isUniqueViolation())
                throw RequestRefused(takenCodeText(recordName(edited.gysbn)));
            throw;
        }
    });
    return SaveResult::Inserted;
}

QString SupplierStore::recordName(const QString& code) {
    return QStringLiteral("供应商 ") + withoutTrailingBlanks(code);
}

int SupplierStore::removeAll(const QList<SupplierRecord>& shown) {
    // All deletions share one unit of work on the transaction's attachment, so a conflict on any
    // supplier leaves every supplier of the call stored.
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        for (const SupplierRecord& supplier : shown) {
            // Only while the row holds what was shown: a receipt booked or a change saved elsewhere
            // since keeps the supplier.
            const QVariantMap values = supplier.values();
            // Unlike save, every column of the record is compared here, the receipt counter xyed
            // among them.
            const db::LoadedRecord expected(values.keys(), values);
            db::Statement remove(unit, QStringLiteral("delete from gysbiao where gysbn=:code and ") +
                                           expected.unchangedCondition());
            remove.setParams({{QStringLiteral("code"), supplier.gysbn}});
            expected.bindTo(remove);
            remove.execute();
            db::requireRecordWritten(remove, recordName(supplier.gysbn), [&] {
                db::Statement row(unit, QStringLiteral("select count(*) from gysbiao where gysbn=:code"));
                row.setParams({{QStringLiteral("code"), supplier.gysbn}});
                row.execute();
                return row.next() && row.value(0).toInt() > 0;
            });
        }
        // The count is the number of records given, since a supplier that was not deleted ends the
        // unit with a conflict instead.
        return int(shown.size());
    });
}

void SupplierStore::remove(const SupplierRecord& shown) {
    // A single supplier goes through the same unit of work; the count is dropped.
    removeAll({shown});
}

void SupplierStore::openList(db::Dataset& list) {
    list.close();
    list.setSql(QStringLiteral("select * from gysbiao"));
    list.open();
}

void SupplierStore::search(db::Dataset& list, const QString& keyword) {
    QStringList conditions;
    // All fifteen text columns are searched with containing, joined by or; the one parameter k is
    // cast to varchar(255) in each condition.
    for (const char* column : {"gysbn", "gysxm", "gysgsm", "gydhw", "tela", "telb", "fax", "mail", "web",
                               "guoj", "szdz", "xyong", "cgy", "beiz", "gyszh"})
        conditions << QStringLiteral("%1 containing cast(:k as varchar(255))").arg(QLatin1String(column));
    list.close();
    list.setSql(
        QStringLiteral("select * from gysbiao where %1").arg(conditions.join(QStringLiteral(" or "))));
    list.setParam(QStringLiteral("k"), keyword);
    list.open();
}

SupplierStore::AddResult SupplierStore::addPartNumber(const QString& supplierCode, const QString& company,
                                                      const QString& number) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The supplier row under a row lock: a delete of the supplier elsewhere waits for this unit,
        // or this unit finds it gone.
        db::Statement supplier(
            unit, QStringLiteral("select gysbn from gysbiao where gysbn=:b for update with lock"));
        supplier.setParams({{QStringLiteral("b"), supplierCode}});
        supplier.execute();
        // No locked row means the supplier is gone: NoSupplier, and nothing is inserted.
        if (!supplier.next())
            return AddResult::NoSupplier;
        supplier.close();
        db::Statement taken(unit,
                            QStringLiteral("select count(*) from gyslhdzb where gysbh=:b and gyslh=:l"));
        taken.setParams({{QStringLiteral("b"), supplierCode}, {QStringLiteral("l"), number}});
        taken.execute();
        // The count is read in the same unit as the insert; a number the supplier already holds
        // returns Taken without writing.
        if (taken.next() && taken.value(0).toInt() > 0)
            return AddResult::Taken;
        taken.close();
        db::Statement insert(
            unit, QStringLiteral("INSERT INTO gyslhdzb(gysbh,gysmc,gyslh) VALUES(:hh1,:hh2,:hh3)"));
        insert.setParams({{QStringLiteral("hh1"), supplierCode},
                          {QStringLiteral("hh2"), company},
                          {QStringLiteral("hh3"), number}});
        try {
            insert.execute();
        } catch (const db::Error& error) {
            // Added elsewhere between the look and the insert.
            if (error.isUniqueViolation())
                return AddResult::Taken;
            throw;
        }
        return AddResult::Added;
    });
}

bool SupplierStore::removePartNumber(const QString& supplierCode, const QString& company,
                                     const QString& number) {
    // Runs on the main transaction, not a separate unit; all three columns must match, so a
    // company name differing from the stored gysmc deletes nothing and returns false.
    return transaction_.run([&] {
        db::Statement remove(transaction_,
                             QStringLiteral("delete from gyslhdzb where gysbh=:b and gysmc=:m and gyslh=:l"));
        remove.setParams({{QStringLiteral("b"), supplierCode},
                          {QStringLiteral("m"), company},
                          {QStringLiteral("l"), number}});
        remove.execute();
        return remove.rowsAffected() > 0;
    });
}

QStringList SupplierStore::pickerEntries() {
    db::Statement rows(transaction_, QStringLiteral("select gysgsm,gysbn from gysbiao order by gysbn"));
    rows.execute();
    QStringList entries;
    while (rows.next())
        entries << withoutTrailingBlanks(rows.value(0).toString()) + QStringLiteral(" ^ ") +
                       withoutTrailingBlanks(rows.value(1).toString());
    return entries;
}

QStringList SupplierStore::companies() {
    db::Statement rows(transaction_, QStringLiteral("select gysgsm from gysbiao"));
    rows.execute();
    QStringList names;
    while (rows.next()) {
        // Names are trimmed, empty ones dropped and repeats kept once, in the order read.
        const QString name = rows.value(0).toString().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList SupplierStore::codesOfCompany(const QString& company) {
    // The company is bound as given and compared exactly; the codes come back trimmed.
    db::Statement rows(transaction_, QStringLiteral("select gysbn from gysbiao where gysgsm=:c"));
    rows.setParams({{QStringLiteral("c"), company}});
    rows.execute();
    QStringList codes;
    while (rows.next())
        codes << rows.value(0).toString().trimmed();
    return codes;
}

QList<SupplierStore::PartNumber> SupplierStore::partNumbersWhere(const QString& condition,
                                                                 const QString& key) {
    db::Statement rows(transaction_,
                       QStringLiteral("select gysbh,gysmc,gyslh,wfbh from gyslhdzb where %1").arg(condition));
    rows.setParams({{QStringLiteral("c"), key}});
    rows.execute();
    QList<PartNumber> numbers;
    while (rows.next())
        numbers.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                        rows.value(2).toString().trimmed(), rows.value(3).toString().trimmed()});
    return numbers;
}

QList<SupplierStore::PartNumber> SupplierStore::partNumbersOf(const QString& supplierCode) {
    return partNumbersWhere(QStringLiteral("gysbh=:c"), supplierCode);
}

QList<SupplierStore::PartNumber> SupplierStore::bindingsOfPart(const QString& partCode) {
    return partNumbersWhere(QStringLiteral("wfbh=:c"), partCode);
}

SupplierStore::BindResult SupplierStore::bindPartNumber(const QString& partCode, const QString& number,
                                                        const QString& supplierCode,
                                                        const QString& shownBoundTo) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The row lock keeps another workstation's bind of the number waiting until this one ends.
        db::Statement rows(unit, QStringLiteral("select wfbh from gyslhdzb where gyslh=:hh2 and gysbh=:hh3 "
                                                "for update with lock"));
        rows.setParams({{QStringLiteral("hh2"), number}, {QStringLiteral("hh3"), supplierCode}});
        rows.execute();
        BindResult result;
        bool found = false;
        // Every row of the supplier's number is checked; one bound to anything but the shown part,
        // both trimmed, makes the outcome BoundElsewhere with that row's binding, the last such
        // row's if several.
        while (rows.next()) {
            found = true;
            const QString stored = rows.value(0).toString().trimmed();
            if (stored != shownBoundTo.trimmed()) {
                result.outcome = BindResult::Outcome::BoundElsewhere;
                result.storedBoundTo = stored;
            }
        }
        rows.close();
        // No row at all: NoSuchNumber, nothing updated.
        if (!found) {
            result.outcome = BindResult::Outcome::NoSuchNumber;
            return result;
        }
        // Only an outcome still Bound reaches the update; e.g. shown "" and stored "P7" returns
        // BoundElsewhere with storedBoundTo "P7".
        if (result.outcome != BindResult::Outcome::Bound)
            return result;
        // The update covers every row of the number and supplier, all of them read under the lock
        // above.
        db::Statement bind(unit,
                           QStringLiteral("update gyslhdzb set wfbh= :hh1 where gyslh=:hh2 and gysbh=:hh3"));
        bind.setParams({{QStringLiteral("hh1"), partCode},
                        {QStringLiteral("hh2"), number},
                        {QStringLiteral("hh3"), supplierCode}});
        bind.execute();
        return result;
    });
}

} // namespace picture
