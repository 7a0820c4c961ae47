#include "DataGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "Dataset.h"
#include "DisplayFormat.h"
#include "GridColumnsModel.h"
#include "GridEditDelegate.h"
#include "GridFooter.h"

namespace grid {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    GridColumnsModel::ColumnSource source{
        [this] { return columnCount(); },
        [this](int index) -> const DataGridColumn* { return column(index); },
        [this](int row, const QString& field) { return cellHint_ ? cellHint_(row, field) : QString(); },
    };
    model_ = new GridColumnsModel(source, this);
    setModel(model_);
    setItemDelegate(new GridEditDelegate(this));
    footer_ = new GridFooter(this);
    footer_->hide();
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
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (DataGridColumn* clicked = column(section))
            emit titleClicked(clicked);
    });
    connect(model_, &GridColumnsModel::cellEdited, this,
            [this](int row, int column, const QVariant& oldValue) {
                emit cellEdited(row, columns_[size_t(column)]->fieldName(), oldValue);
            });
    connect(model_, &GridColumnsModel::editRefused, this, [this](int row, int column, const QString& text) {
        emit editRefused(row, columns_[size_t(column)]->fieldName(), text);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::dataChanged, this, &DataGrid::recomputeFooters);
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

void DataGrid::setMultiRowSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!on && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool DataGrid::hasSelection() const {
    return selectionModel()->selectedRows().size() > 1;
}

ShownTable DataGrid::shownTable() const {
    ShownTable table;
    QList<int> shown;
    for (int c = 0; c < columnCount(); ++c) {
        const DataGridColumn& gridColumn = *columns_[size_t(c)];
        if (!gridColumn.isVisible())
            continue;
        shown.append(c);
        table.titles.append(gridColumn.title());
        table.widths.append(gridColumn.width());
    }
    QList<int> rows;
    if (hasSelection()) {
        rows = selectedRows();
    } else {
        for (int row = 0; row < model_->rowCount(); ++row)
            rows.append(row);
    }
    table.rows.reserve(rows.size());
    for (int row : rows) {
        QStringList cells;
        cells.reserve(shown.size());
        for (int c : shown)
            cells.append(model_->data(model_->index(row, c), Qt::DisplayRole).toString());
        table.rows.append(cells);
    }
    return table;
}

void DataGrid::setCellHint(std::function<QString(int, const QString&)> hint) {
    cellHint_ = std::move(hint);
}

bool DataGrid::hasFooters() const {
    for (const auto& column : columns_)
        if (column->footer() != DataGridColumn::Footer::None)
            return true;
    return false;
}

void DataGrid::recomputeFooters() {
    for (int i = 0; i < columnCount(); ++i) {
        DataGridColumn& column = *columns_[size_t(i)];
        column.footerValue_ = 0;
        column.footerText_.clear();
        const int field = model_->fieldIndex(i);
        const int rows = dataset_ ? dataset_->rowCount() : 0;
        QString mask = column.footerSetting_;
        if (mask.isEmpty())
            mask = column.displayFormat();
        if (mask.isEmpty() && dataset_)
            mask = dataset_->displayFormat(column.fieldName());
        switch (column.footer()) {
        case DataGridColumn::Footer::None:
            break;
        case DataGridColumn::Footer::Text:
            column.footerText_ = column.footerSetting_;
            break;
        case DataGridColumn::Footer::Count:
            column.footerValue_ = rows;
            column.footerText_ = column.footerSetting_.isEmpty()
                                     ? QString::number(rows)
                                     : displayformat::formatNumber(rows, column.footerSetting_);
            break;
        case DataGridColumn::Footer::Sum:
            for (int row = 0; field >= 0 && row < rows; ++row) {
                bool number = false;
                const double value = dataset_->value(row, field).toDouble(&number);
                if (number)
                    column.footerValue_ += value;
            }
            column.footerText_ = mask.isEmpty() ? displayformat::plainNumber(column.footerValue_)
                                                : displayformat::formatNumber(column.footerValue_, mask);
            break;
        }
    }
    const bool shown = hasFooters();
    if (shown != footer_->isVisible()) {
        footer_->setVisible(shown);
        updateGeometries();
    }
    footer_->update();
}

void DataGrid::updateEditTriggers() {
    bool editable = false;
    for (const auto& column : columns_)
        editable = editable || column->isEditable();
    setEditTriggers(editable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    placeFooter();
}

void DataGrid::placeFooter() {
    // The table view sets its own viewport margins for the headers; the footer row takes a
    // bottom margin of its own under the cells.
    if (placingFooter_ || !footer_)
        return;
    placingFooter_ = true;
    const QMargins margins = viewportMargins();
    const int height = footer_->isVisible() ? verticalHeader()->defaultSectionSize() : 0;
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    if (height > 0) {
        const QRect cells = viewport()->geometry();
        footer_->setGeometry(cells.x(), cells.bottom() + 1, cells.width(), height);
    }
    placingFooter_ = false;
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit enlargeRequested();
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    emit entered();
}

} // namespace grid
