#include "GridColumnsModel.h"

#include "Dataset.h"
#include "DatasetModel.h"

namespace grid {

GridColumnsModel::GridColumnsModel(ColumnSource columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void GridColumnsModel::setDataset(db::Dataset* dataset) {
    beginResetModel();
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataset_ = dataset;
    source_ = dataset ? dataset->model() : nullptr;
    if (source_) {
        connections_ << connect(source_, &QAbstractItemModel::modelAboutToBeReset, this,
                                &GridColumnsModel::beginResetModel);
        connections_ << connect(source_, &QAbstractItemModel::modelReset, this,
                                &GridColumnsModel::endResetModel);
        connections_ << connect(
            source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        connections_ << connect(source_, &QAbstractItemModel::rowsInserted, this,
                                &GridColumnsModel::endInsertRows);
        connections_ << connect(
            source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
        connections_ << connect(source_, &QAbstractItemModel::rowsRemoved, this,
                                &GridColumnsModel::endRemoveRows);
        connections_ << connect(source_, &QAbstractItemModel::dataChanged, this,
                                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                    if (columnCount() > 0)
                                        emit dataChanged(index(topLeft.row(), 0),
                                                         index(bottomRight.row(), columnCount() - 1));
                                });
    }
    endResetModel();
}

void GridColumnsModel::columnsChanged() {
    beginResetModel();
    endResetModel();
}

int GridColumnsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !source_)
        return 0;
    return source_->rowCount();
}

int GridColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.count();
}

QModelIndex GridColumnsModel::sourceIndex(int row, int column) const {
    if (!source_ || !dataset_)
        return {};
    const int field = dataset_->fieldIndex(columns_.fieldName(column));
    if (field < 0)
        return {};
    return source_->index(row, field);
}

QVariant GridColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QModelIndex source = sourceIndex(index.row(), index.column());
    return source.isValid() ? source.data(role) : QVariant();
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.count() ? QVariant(columns_.title(section)) : QVariant();
    return {};
}

} // namespace grid
