#pragma once

#include "DataSource.h"

#include <QPointer>

class QAbstractItemModel;

namespace report {

// A Qt item model as report data: the horizontal header texts are the field names, each model
// row a record. Values are read with the edit role (the raw value), falling back to the display
// role. The model stays owned by the caller and must outlive the report run.
class ItemModelDataSource : public DataSource {
public:
    explicit ItemModelDataSource(const QAbstractItemModel* model);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<const QAbstractItemModel> model_;
};

} // namespace report
