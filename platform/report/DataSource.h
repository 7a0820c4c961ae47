#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace report {

// Rows a report reads by field name. Field names are matched without regard to letter case,
// since the database hands them back in upper case and templates write them in lower case.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The bytes of a blob field (a picture); by default the value's bytes.
    virtual QByteArray blob(int row, int field) const;

    // -1 when the source has no such field.
    int fieldIndex(const QString& name) const;
};

} // namespace report
