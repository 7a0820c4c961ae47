/*
 * DatasetModel adapts a Dataset to Qt's table model by forwarding each query to it. Rows and
 * columns are counted from the buffer, and cells are read through displayText or value depending
 * on the role. Edits go back through Dataset::setValue, which reports them through cellChanged as
 * dataChanged. The model is a QObject child of its dataset.
 */
#include "DatasetModel.h"

#include "Dataset.h"

namespace db {

DatasetModel::DatasetModel(Dataset* dataset) : QAbstractTableModel(dataset), dataset_(dataset) {}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no children, so any valid parent gives 0 rows.
    return parent.isValid() ? 0 : dataset_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataset_->columnCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return dataset_->displayText(index.row(), index.column());
    if (role == Qt::EditRole)
        return dataset_->value(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int type = dataset_->valueType(index.row(), index.column());
        // Only Double and LongLong cells are right-aligned. NULL cells report UnknownType and keep
        // the default alignment.
        if (type == QMetaType::Double || type == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return dataset_->fieldName(section);
    // Row headers count from 1, while model rows count from 0.
    return section + 1;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    dataset_->setValue(index.row(), index.column(), value);
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void DatasetModel::cellChanged(int row, int column) {
    QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

void DatasetModel::allChanged() {
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace db
