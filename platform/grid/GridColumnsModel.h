#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

#include "Dataset.h"
#include "DatasetModel.h"

namespace grid {

class DataGridColumn;

// The item model a DataGrid shows: the dataset's rows, with the grid's columns in their current
// order and titles. Cells come from the dataset's own model, so display formats apply; a
// column's own mask overrides them. Editable columns write typed values into the dataset.
class GridColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct ColumnSource {
        std::function<int()> count;
        std::function<const DataGridColumn*(int)> column;
        // The hint of a cell by row and field; empty: the column's hint.
        std::function<QString(int, const QString&)> cellHint;
    };

    GridColumnsModel(ColumnSource columns, QObject* parent);

    void setDataset(db::Dataset* dataset);
    // The grid's columns changed in number, order or title.
    void columnsChanged();
    // The field index of a grid column in the dataset; -1 when the dataset lacks it.
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A text for a number field must read as a number ("." decimal point); an empty text stores
    // null. Refused values leave the dataset as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void cellEdited(int row, int column, const QVariant& oldValue);
    void editRefused(int row, int column, const QString& text);

private:
    QModelIndex sourceIndex(int row, int column) const;

    ColumnSource columns_;
    QPointer<db::Dataset> dataset_;
    QPointer<db::DatasetModel> source_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace grid
