#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

#include "Dataset.h"
#include "DatasetModel.h"

namespace grid {

// The item model a DataGrid shows: the dataset's rows, with the grid's columns in their current
// order and titles. Cells come from the dataset's own model, so display formats apply.
class GridColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct ColumnSource {
        std::function<int()> count;
        std::function<QString(int)> fieldName;
        std::function<QString(int)> title;
    };

    GridColumnsModel(ColumnSource columns, QObject* parent);

    void setDataset(db::Dataset* dataset);
    // The grid's columns changed in number, order or title.
    void columnsChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QModelIndex sourceIndex(int row, int column) const;

    ColumnSource columns_;
    QPointer<db::Dataset> dataset_;
    QPointer<db::DatasetModel> source_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace grid
