#pragma once

#include "DataSource.h"

#include <QList>

namespace report {

// Rows held in memory: for reports built in code and for tests.
class TableDataSource : public DataSource {
public:
    explicit TableDataSource(const QStringList& fieldNames = {}) : fieldNames_(fieldNames) {}

    void setFieldNames(const QStringList& names) { fieldNames_ = names; }
    void appendRow(const QVariantList& values) { rows_.append(values); }
    void clear() { rows_.clear(); }

    QStringList fieldNames() const override { return fieldNames_; }
    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList fieldNames_;
    QList<QVariantList> rows_;
};

} // namespace report
