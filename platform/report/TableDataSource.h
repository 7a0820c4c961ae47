#pragma once

#include "DataSource.h"

#include <QList>

namespace report {

// Rows held in memory: for reports built in code and for tests.
class TableDataSource : public DataSource {
public:
    explicit TableDataSource(const QStringList& fieldNames = {}) : m_fieldNames(fieldNames) {}

    void setFieldNames(const QStringList& names) { m_fieldNames = names; }
    void appendRow(const QVariantList& values) { m_rows.append(values); }
    void clear() { m_rows.clear(); }

    QStringList fieldNames() const override { return m_fieldNames; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
};

} // namespace report
