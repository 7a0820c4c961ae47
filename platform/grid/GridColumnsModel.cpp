/*
 * Presents a dataset's model through the grid's columns: each view column is looked up by its
 * field name in the dataset, and cell, header, flag and edit requests are redirected to that
 * field. Columns are read through the ColumnSource callbacks on every call, so columnsChanged only
 * has to reset views. setDataset rewires the source model's reset, insert, remove and change
 * signals onto this model. Text typed into numeric cells is parsed before it reaches the dataset;
 * each accepted change is reported through cellEdited with the old value, and each refused one
 * through editRefused.
 */
#include "GridColumnsModel.h"

#include "DataGridColumn.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DisplayFormat.h"

namespace grid {

GridColumnsModel::GridColumnsModel(ColumnSource columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void GridColumnsModel::setDataset(db::Dataset* dataset) {
    // Old connections are dropped inside the reset, so signals from a previous dataset never reach
    // the new state; a null dataset leaves an empty model.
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
        // A source change is widened to whole rows, since the grid's column order need not match
        // the field order; the guard avoids asking for column -1 when there are no columns.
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

// Returns -1 without a dataset, for a column number the callback gives no column for, or when the
// dataset reports the field as missing.
int GridColumnsModel::fieldIndex(int column) const {
    const DataGridColumn* gridColumn = columns_.column(column);
    if (!dataset_ || !gridColumn)
        return -1;
    return dataset_->fieldIndex(gridColumn->fieldName());
}

QModelIndex GridColumnsModel::sourceIndex(int row, int column) const {
    if (!source_ || !dataset_)
        return {};
    const int field = fieldIndex(column);
    if (field < 0)
        return {};
    return source_->index(row, field);
}

namespace {

// Only these four value types count as numbers, both for display masks and for parsing edits.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant GridColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QModelIndex source = sourceIndex(index.row(), index.column());
    if (!source.isValid())
        return {};
    const DataGridColumn* column = columns_.column(index.column());
    // A column mask applies only to numeric values; anything else falls through to the source's
    // own display text.
    if (role == Qt::DisplayRole && column && !column->displayFormat().isEmpty()) {
        const QVariant value = source.data(Qt::EditRole);
        if (isNumber(value))
            return displayformat::formatNumber(value.toDouble(), column->displayFormat());
    }
    if (column && !column->look().isPlain()) {
        const CellLook& look = column->look();
        if (role == Qt::ForegroundRole && look.textColour.isValid())
            return look.textColour;
        if (role == Qt::BackgroundRole && look.background.isValid())
            return look.background;
        if (role == Qt::FontRole && look.hasFont())
            return look.font();
    }
    // The cellHint callback wins when it returns text; otherwise the column's hint is returned,
    // even when empty, so the source's tooltip is never used.
    if (role == Qt::ToolTipRole && column) {
        QString hint = columns_.cellHint ? columns_.cellHint(index.row(), column->fieldName()) : QString();
        return hint.isEmpty() ? column->hint() : hint;
    }
    return source.data(role);
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    const DataGridColumn* column = columns_.column(section);
    return column ? QVariant(column->title()) : QVariant();
}

Qt::ItemFlags GridColumnsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const DataGridColumn* column = columns_.column(index.column());
    // A cell is editable only when its column is marked editable and its field exists in the
    // dataset.
    if (index.isValid() && column && column->isEditable() && fieldIndex(index.column()) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = fieldIndex(index.column());
    const QVariant oldValue = dataset_->value(index.row(), field);
    const DataGridColumn* column = columns_.column(index.column());
    // A null cell has no type of its own: a number mask on the column or field says it holds numbers.
    const bool numeric = isNumber(oldValue) || !column->displayFormat().isEmpty() ||
                         !dataset_->displayFormat(column->fieldName()).isEmpty();
    QVariant stored = value;
    // Examples for a field holding Int 5: "  12 " is trimmed and stored as 12, "3.5" is refused
    // because it is not whole, "abc" is refused because it does not parse, and an empty text
    // stores null. A null old value is not integral, so a masked null cell stores a double.
    if (numeric && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = text.isEmpty();
        const double number = ok ? 0 : text.toDouble(&ok);
        const bool integral = oldValue.typeId() == QMetaType::Int || oldValue.typeId() == QMetaType::LongLong;
        if (!ok || (integral && number != double(qlonglong(number)))) {
            emit editRefused(index.row(), index.column(), value.toString());
            return false;
        }
        if (text.isEmpty())
            stored = QVariant();
        else
            stored = integral ? QVariant(qlonglong(number)) : QVariant(number);
    }
    // Nothing is written or signalled when the value is unchanged; the null comparison keeps a
    // change between null and a value that compares equal from being skipped.
    if (stored == oldValue && stored.isNull() == oldValue.isNull())
        return true;
    dataset_->setValue(index.row(), field, stored);
    emit cellEdited(index.row(), index.column(), oldValue);
    return true;
}

} // namespace grid
