#include "RecordConflict.h"

#include "Statement.h"

namespace db {

namespace {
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

void LoadedRecord::setValue(const QString& column, const QVariant& value) {
    const QString name = column.toUpper();
    if (!columns_.contains(name))
        columns_.append(name);
    values_.insert(name, value);
}

QString LoadedRecord::unchangedCondition() const {
    if (columns_.isEmpty())
        return QStringLiteral("1=1");
    QStringList parts;
    for (const QString& column : columns_)
        parts.append(QStringLiteral("%1 IS NOT DISTINCT FROM :was_%1").arg(column));
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

void LoadedRecord::bindTo(Statement& statement) const {
    for (const QString& column : columns_)
        statement.setParam(QStringLiteral("was_") + column, values_.value(column));
}

void requireRecordWritten(const Statement& statement, const QString& record,
                          const std::function<bool()>& stillThere) {
    if (statement.rowsAffected() > 0)
        return;
    throw RecordConflict(stillThere() ? RecordConflict::Kind::Changed : RecordConflict::Kind::Deleted,
                         record);
}

} // namespace db
