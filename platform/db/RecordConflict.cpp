/*
 * Checks, at save time, that a record still holds what a form loaded. LoadedRecord keeps the
 * loaded columns under upper-case names and turns them into a WHERE condition whose `:was_`
 * parameters bindTo() fills from the same list. It also compares the loaded values with what the
 * form now holds. After the update or delete has run, requireRecordWritten turns zero affected
 * rows into a RecordConflict, asking the caller's stillThere probe whether the record was changed
 * or deleted.
 */
#include "RecordConflict.h"

#include "Statement.h"

#include <algorithm>
#include <cmath>

namespace db {

namespace {
// Any kind other than Changed gets the deleted wording; the constructor and message() both build
// their text here, so what() and message() say the same thing.
QString describe(RecordConflict::Kind kind, const QString& record) {
    return kind == RecordConflict::Kind::Changed ? QStringLiteral("%1 已被其他工作站修改。").arg(record)
                                                 : QStringLiteral("%1 已被其他工作站删除。").arg(record);
}
} // namespace

RecordConflict::RecordConflict(Kind kind, const QString& record)
    : std::runtime_error(describe(kind, record).toStdString()), kind_(kind), record_(record) {}

QString RecordConflict::message() const {
    return describe(kind_, record_);
}

namespace {
// A record read into texts and numbers holds NULL as an empty text or 0: such a loaded value
// matches NULL as well as itself. The value stays a parameter, so that the server gives it the
// column's type.
bool matchesNullToo(const QVariant& value) {
    // Only QString, Int, LongLong and Double are tested. A blank-after-trim text or a zero of
    // these types gets the NULL-tolerant form; Float, Short, invalid and other types get the
    // strict comparison.
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return value.toDouble() == 0;
    return false;
}
} // namespace

// A column that values lacks is still added, holding the invalid QVariant that QVariantMap::value
// gives.
LoadedRecord::LoadedRecord(const QStringList& columns, const QVariantMap& values) {
    for (const QString& column : columns)
        setValue(column, values.value(column));
}

LoadedRecord LoadedRecord::fromRow(const Statement& statement, const QStringList& columns) {
    LoadedRecord record;
    for (const QString& column : columns)
        record.setValue(column, statement.value(column));
    return record;
}

// Example: setValue("name", a) then setValue("NAME", b) leaves one column NAME holding b, at its
// first position.
void LoadedRecord::setValue(const QString& column, const QVariant& value) {
    const QString name = column.toUpper();
    if (!columns_.contains(name))
        columns_.append(name);
    values_.insert(name, value);
}

// Example: CODE = "PRC01" and QTY = 0 give "(CODE IS NOT DISTINCT FROM :was_CODE AND (QTY IS NULL
// OR QTY = :was_QTY))". Column names go into the SQL unquoted, as stored.
QString LoadedRecord::unchangedCondition() const {
    if (columns_.isEmpty())
        return QStringLiteral("1=1");
    QStringList parts;
    for (const QString& column : columns_) {
        if (matchesNullToo(values_.value(column)))
            parts.append(QStringLiteral("(%1 IS NULL OR %1 = :was_%1)").arg(column));
        else
            parts.append(QStringLiteral("%1 IS NOT DISTINCT FROM :was_%1").arg(column));
    }
    // The outer parentheses let a caller AND the condition with the key without changing its
    // meaning.
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// Walks the same columns_ as unchangedCondition with the same "was_" + upper-case name, so every
// placeholder gets a value.
void LoadedRecord::bindTo(Statement& statement) const {
    for (const QString& column : columns_)
        statement.setParam(QStringLiteral("was_") + column, values_.value(column));
}

namespace {
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Here a zero is not blank, unlike in matchesNullToo; only null, invalid and whitespace-only texts
// are.
bool isBlank(const QVariant& value) {
    return value.isNull() || !value.isValid() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

bool sameValue(const QVariant& loaded, const QVariant& now) {
    if (isBlank(loaded) || isBlank(now))
        return isBlank(loaded) && isBlank(now);
    if (isNumber(loaded) || isNumber(now)) {
        bool loadedOk = false, nowOk = false;
        const double a = loaded.toDouble(&loadedOk);
        const double b = now.toDouble(&nowOk);
        if (loadedOk && nowOk)
            return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    if (loaded.typeId() == QMetaType::QString || now.typeId() == QMetaType::QString) {
        QString a = loaded.toString(), b = now.toString();
        while (a.endsWith(QLatin1Char(' ')))
            a.chop(1);
        while (b.endsWith(QLatin1Char(' ')))
            b.chop(1);
        return a == b;
    }
    return loaded == now;
}
} // namespace

// QVariantMap iterates in key order, and the keys are returned as the caller spelled them, not
// upper-cased.
QStringList LoadedRecord::changedColumns(const QVariantMap& values) const {
    QStringList changed;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString name = it.key().toUpper();
        if (!columns_.contains(name) || !sameValue(values_.value(name), it.value()))
            changed.append(it.key());
    }
    return changed;
}

// Named columns the record does not hold are skipped without error.
LoadedRecord LoadedRecord::only(const QStringList& columns) const {
    LoadedRecord part;
    for (const QString& column : columns) {
        const QString name = column.toUpper();
        if (columns_.contains(name))
            part.setValue(name, values_.value(name));
    }
    return part;
}

void requireRecordWritten(const Statement& statement, const QString& record,
                          const std::function<bool()>& stillThere) {
    // stillThere() is called only when nothing was written; its answer picks Changed or Deleted.
    if (statement.rowsAffected() > 0)
        return;
    throw RecordConflict(stillThere() ? RecordConflict::Kind::Changed : RecordConflict::Kind::Deleted,
                         record);
}

} // namespace db
