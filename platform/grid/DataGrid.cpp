#include "DataGrid.h"

#include <QHeaderView>
#include <algorithm>

#include "Dataset.h"
#include "GridColumnsModel.h"

namespace grid {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    GridColumnsModel::ColumnSource source{
        [this] { return columnCount(); },
        [this](int index) { return columns_[size_t(index)]->fieldName(); },
        [this](int index) { return columns_[size_t(index)]->title(); },
    };
    model_ = new GridColumnsModel(source, this);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (dataset_ && current.isValid() && current.row() != dataset_->currentRow())
                    dataset_->moveTo(current.row());
            });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::sectionResized);
}

DataGrid::~DataGrid() = default;

DataGridColumn* DataGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    if (!designColumns_)
        columns_.clear();
    designColumns_ = true;
    columns_.push_back(std::unique_ptr<DataGridColumn>(new DataGridColumn(this, fieldName, title, width)));
    model_->columnsChanged();
    return columns_.back().get();
}

void DataGrid::setDataset(db::Dataset* dataset) {
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset_) {
        connect(dataset_, &db::Dataset::afterScroll, this, &DataGrid::datasetScrolled);
        connect(dataset_, &db::Dataset::afterOpen, this, &DataGrid::rebuildFieldColumns);
    }
    rebuildFieldColumns();
    model_->setDataset(dataset);
    datasetScrolled();
}

void DataGrid::rebuildFieldColumns() {
    if (designColumns_ || !dataset_)
        return;
    const QStringList fields = dataset_->fieldNames();
    bool same = int(columns_.size()) == fields.size();
    for (size_t i = 0; same && i < columns_.size(); ++i)
        same = columns_[i]->fieldName() == fields[int(i)];
    if (same)
        return;
    columns_.clear();
    for (const QString& field : fields)
        columns_.push_back(std::unique_ptr<DataGridColumn>(new DataGridColumn(this, field, field, 64)));
    model_->columnsChanged();
}

DataGridColumn* DataGrid::column(int index) const {
    if (index < 0 || index >= columnCount())
        return nullptr;
    return columns_[size_t(index)].get();
}

DataGridColumn* DataGrid::columnByTitle(const QString& title) const {
    for (const auto& column : columns_)
        if (column->title() == title)
            return column.get();
    return nullptr;
}

DataGridColumn* DataGrid::columnByField(const QString& fieldName) const {
    for (const auto& column : columns_)
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

void DataGrid::setRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
}

int DataGrid::rowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int DataGrid::columnIndex(const DataGridColumn* column) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].get() == column)
            return int(i);
    return -1;
}

void DataGrid::moveColumn(DataGridColumn* column, int index) {
    const int from = columnIndex(column);
    if (from < 0)
        return;
    index = std::clamp(index, 0, columnCount() - 1);
    if (index == from)
        return;
    auto moved = std::move(columns_[size_t(from)]);
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + index, std::move(moved));
    model_->columnsChanged();
}

void DataGrid::columnChanged(DataGridColumn* column) {
    const int index = columnIndex(column);
    if (index < 0)
        return;
    model_->headerDataChanged(Qt::Horizontal, index, index);
    applying_ = true;
    setColumnHidden(index, !column->isVisible());
    if (column->isVisible())
        setColumnWidth(index, column->width());
    applying_ = false;
}

void DataGrid::applyColumns() {
    applying_ = true;
    for (int i = 0; i < columnCount(); ++i) {
        setColumnHidden(i, !columns_[size_t(i)]->isVisible());
        if (columns_[size_t(i)]->isVisible())
            setColumnWidth(i, columns_[size_t(i)]->width());
    }
    applying_ = false;
    datasetScrolled();
}

void DataGrid::sectionResized(int section, int, int newSize) {
    DataGridColumn* changed = column(section);
    if (applying_ || !changed || newSize == 0)
        return;
    // A width the user drags is kept within the column's bounds.
    changed->width_ = changed->bounded(newSize);
    if (changed->width_ != newSize) {
        applying_ = true;
        setColumnWidth(section, changed->width_);
        applying_ = false;
    }
}

void DataGrid::datasetScrolled() {
    if (!dataset_ || dataset_->currentRow() < 0 || columnCount() == 0)
        return;
    const int row = dataset_->currentRow();
    if (currentIndex().row() == row)
        return;
    int column = std::max(0, currentIndex().column());
    selectionModel()->setCurrentIndex(model_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace grid
