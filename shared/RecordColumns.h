#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <variant>
#include <vector>

#include "Dataset.h"
#include "Statement.h"

// The columns of a record, each naming the member that holds its value: one table per record
// gives the record as column → value (for its form and its store's bound parameters) and back.
// A date that is not set is NULL.
template <class Record> struct RecordColumn {
    const char* name;
    std::variant<QString Record::*, int Record::*, double Record::*, QDate Record::*> member;
};

template <class Record> using RecordColumns = std::vector<RecordColumn<Record>>;

template <class Record> QVariantMap recordValues(const Record& record, const RecordColumns<Record>& columns) {
    QVariantMap values;
    for (const RecordColumn<Record>& column : columns)
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QDate>)
                    values.insert(QLatin1String(column.name), value.isValid() ? QVariant(value) : QVariant());
                else
                    values.insert(QLatin1String(column.name), QVariant(value));
            },
            column.member);
    return values;
}

// Sets the members of the columns the map holds; the others keep their values.
template <class Record>
void setRecordValues(Record& record, const QVariantMap& values, const RecordColumns<Record>& columns) {
    for (const RecordColumn<Record>& column : columns) {
        const auto found = values.constFind(QLatin1String(column.name));
        if (found == values.cend())
            continue;
        std::visit(
            [&](auto member) {
                auto& target = record.*member;
                target = found->template value<std::decay_t<decltype(target)>>();
            },
            column.member);
    }
}

// "insert into <table>(a,b) values (:a,:b)" for the columns of the values, bound by their names.
inline QString insertSql(const QString& table, const QVariantMap& values) {
    const QStringList columns = values.keys();
    QStringList markers;
    for (const QString& column : columns)
        markers << QLatin1Char(':') + column;
    return QStringLiteral("insert into %1(%2) values (%3)")
        .arg(table, columns.join(QLatin1Char(',')), markers.join(QLatin1Char(',')));
}

// "update <table> set a=:a,b=:b where <condition>" for the columns of the values; the condition's
// own parameters are named unlike any column.
inline QString updateSql(const QString& table, const QVariantMap& values, const QString& condition) {
    QStringList assignments;
    for (const QString& column : values.keys())
        assignments << QStringLiteral("%1=:%1").arg(column);
    return QStringLiteral("update %1 set %2 where %3")
        .arg(table, assignments.join(QLatin1Char(',')), condition);
}

// The current row of a statement as column → value (lower-case column names), texts trimmed of the
// padding of fixed-length columns.
inline QVariantMap rowValues(const db::Statement& row) {
    QVariantMap values;
    for (int column = 0; column < row.columnCount(); ++column) {
        QVariant value = row.value(column);
        if (value.typeId() == QMetaType::QString)
            value = value.toString().trimmed();
        values.insert(row.columnName(column).toLower(), value);
    }
    return values;
}

// A row of a list as it was read, the same way: what a command on the rows listed compares.
inline QVariantMap rowValues(const db::Dataset& list, int row) {
    QVariantMap values;
    for (int column = 0; column < list.columnCount(); ++column) {
        QVariant value = list.value(row, column);
        if (value.typeId() == QMetaType::QString)
            value = value.toString().trimmed();
        values.insert(list.fieldName(column).toLower(), value);
    }
    return values;
}
