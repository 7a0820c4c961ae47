/*
 * A table view that shows a db::Dataset through a GridColumnsModel, which reads the column list
 * and cell hints live through the lambdas given at construction. The grid's current row and the
 * dataset's current row follow each other in both directions. Frozen columns are a second view
 * that shares the model, the selection model and the delegate, laid over the left edge. Footers
 * are recomputed on every model change. Edit notices are held while any in-place editor is open
 * and go out through editorReleased. The applying_ flag marks column sizes the grid sets itself,
 * so sectionResized does not store them as user drags.
 */
#include "DataGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "Dataset.h"
#include "DisplayFormat.h"
#include "GridColumnsModel.h"
#include "GridEditDelegate.h"
#include "GridFooter.h"

namespace grid {

// The frozen columns: a second view over the grid's model and selection, laid over its left
// edge, scrolling up and down with it but never sideways. Edits of its cells open here.
class DataGridFrozenPart : public QTableView {
public:
    // No focus, so the keyboard stays with the owner. Both scroll bars are off because the owner
    // drives its vertical scroll, and it must never scroll sideways. Its row header is hidden
    // because it sits to the right of the owner's.
    explicit DataGridFrozenPart(DataGrid* owner) : QTableView(owner), owner_(owner) {
        setFocusPolicy(Qt::NoFocus);
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        horizontalHeader()->setSectionsClickable(true);
    }
    // A public door to the protected edit override, so the owner can send a frozen cell's edit
    // here.
    bool editFromOwner(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return edit(index, trigger, event);
    }
    // The text is committed before the editor closes, so the value reaches the model while the
    // editor still exists.
    void commit(QWidget* editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // RevertModelCache closes the editor without committing its text.
    void drop(QWidget* editor) { closeEditor(editor, QAbstractItemDelegate::RevertModelCache); }
    bool editing() const { return state() == EditingState; }

protected:
    // Only frozen columns open an editor here. editStarted fires only when the base call really
    // left an editor open, because edit can return true without one.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (!owner_->isFrozen(index.column()) || !QTableView::edit(index, trigger, event))
            return false;
        if (state() == EditingState)
            emit owner_->editStarted();
        return true;
    }
    // Gives the same enlargeRequested as a double-click on the owner's cells.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableView::mouseDoubleClickEvent(event);
        emit owner_->enlargeRequested();
    }

private:
    DataGrid* owner_;
};

// The lambdas read columns_ and cellHint_ at call time, so the model always sees the current list.
// With no hint function, every cell hint is an empty text.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    GridColumnsModel::ColumnSource source{
        [this] { return columnCount(); },
        [this](int index) -> const DataGridColumn* { return column(index); },
        [this](int row, const QString& field) { return cellHint_ ? cellHint_(row, field) : QString(); },
    };
    model_ = new GridColumnsModel(source, this);
    setModel(model_);
    delegate_ = new GridEditDelegate(this);
    setItemDelegate(delegate_);
    footer_ = new GridFooter(this);
    footer_->hide();
    // No editing until updateEditTriggers finds an editable column.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    // The row check keeps this handler and datasetScrolled from echoing each other. A dataset move
    // re-selects the row, and the re-selection sees the row already current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (dataset_ && current.isValid() && current.row() != dataset_->currentRow())
                    dataset_->moveTo(current.row());
            });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::sectionResized);
    // The footer draws per column, so it repaints when a section is resized or the cells scroll
    // sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
    connect(model_, &GridColumnsModel::cellEdited, this,
            [this](int row, int column, const QVariant& oldValue) {
                // The field name is taken when the signal arrives, because tell may run the notice
                // later, after the columns have moved or been rebuilt.
                tell([this, row, field = columns_[size_t(column)]->fieldName(), oldValue] {
                    emit cellEdited(row, field, oldValue);
                });
            });
    connect(model_, &GridColumnsModel::editRefused, this, [this](int row, int column, const QString& text) {
        tell([this, row, field = columns_[size_t(column)]->fieldName(), text] {
            emit editRefused(row, field, text);
        });
    });
    // Footers follow every reset, insertion, removal and change of data.
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::recomputeFooters);
    connect(model_, &QAbstractItemModel::dataChanged, this, &DataGrid::recomputeFooters);
}

DataGrid::~DataGrid() {
    // The delegate is a child object and is deleted only later, by QObject's destructor. It is
    // told first, while the grid is still whole.
    delegate_->forgetGrid();
}

void DataGrid::tell(std::function<void()> notice) {
    // A page answers an edit with boxes; while the editor is open a box would take its focus and
    // close it in the middle of its own commit.
    if (!isEditing()) {
        notice();
        return;
    }
    notices_.push_back(std::move(notice));
}

void DataGrid::editorReleased() {
    if (isEditing())
        return;
    // exchange empties notices_ before the loop. A notice that queues new ones adds them to the
    // fresh list, not to the one being walked.
    for (const std::function<void()>& notice : std::exchange(notices_, {}))
        notice();
}

DataGridColumn* DataGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    // The first design column replaces the automatic field columns. After that, columns are only
    // appended.
    if (!designColumns_)
        columns_.clear();
    designColumns_ = true;
    columns_.push_back(std::unique_ptr<DataGridColumn>(new DataGridColumn(this, fieldName, title, width)));
    // Set only around columnsChanged, so updateGeometries defers the layout for a grid not yet
    // shown.
    addingHidden_ = !isVisible();
    model_->columnsChanged();
    addingHidden_ = false;
    return columns_.back().get();
}

void DataGrid::setDataset(db::Dataset* dataset) {
    // Drops every connection from the old dataset to this grid, so its scrolls and opens stop
    // reaching here.
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset_) {
        connect(dataset_, &db::Dataset::afterScroll, this, &DataGrid::datasetScrolled);
        connect(dataset_, &db::Dataset::afterOpen, this, &DataGrid::rebuildFieldColumns);
        connect(dataset_, &db::Dataset::afterOpen, this, &DataGrid::clearSortMarker);
    }
    // The columns are rebuilt before the model gets the dataset, so it sees the fields of the new
    // dataset.
    clearSortMarker();
    rebuildFieldColumns();
    model_->setDataset(dataset);
    datasetScrolled();
}

void DataGrid::rebuildFieldColumns() {
    // Design columns are never replaced by field columns.
    if (designColumns_ || !dataset_)
        return;
    const QStringList fields = dataset_->fieldNames();
    // Field columns are kept when the names and their order match, so widths and column pointers
    // survive a reopen. For example, columns A,B with fields A,B stay as they are; fields A,C
    // rebuild both columns at width 64.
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
    // Unlike columnByTitle, the field name is compared without case.
    for (const auto& column : columns_)
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

void DataGrid::setRowHeight(int height) {
    // The header's minimum is lowered when the height is smaller, so a small height is not raised
    // to the minimum. The minimum is never raised.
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
    // A target past either end goes to that end. With 5 columns, index 9 becomes 4 and index -2
    // becomes 0.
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
    // Marks these size changes as the grid's own, so sectionResized does not store them as drags.
    applying_ = true;
    setColumnHidden(index, !column->isVisible());
    if (column->isVisible())
        setColumnWidth(index, column->width());
    applying_ = false;
    applyFrozen();
}

void DataGrid::applyColumns() {
    applying_ = true;
    for (int i = 0; i < columnCount(); ++i) {
        setColumnHidden(i, !columns_[size_t(i)]->isVisible());
        if (columns_[size_t(i)]->isVisible())
            setColumnWidth(i, columns_[size_t(i)]->width());
    }
    applying_ = false;
    applyFrozen();
    datasetScrolled();
}

void DataGrid::sectionResized(int section, int, int newSize) {
    DataGridColumn* changed = column(section);
    // Hiding a column reports a size of 0, which must not replace its stored width.
    if (applying_ || !changed || newSize == 0)
        return;
    // A width the user drags is kept within the column's bounds.
    changed->width_ = changed->bounded(newSize);
    // A drag outside the bounds is put back to the bounded width on screen.
    if (changed->width_ != newSize) {
        applying_ = true;
        setColumnWidth(section, changed->width_);
        applying_ = false;
    }
    // The frozen part mirrors the width, and its overall width changes with it.
    if (frozen_ && isFrozen(section)) {
        frozen_->setColumnWidth(section, changed->width_);
        placeFrozenPart();
    }
}

void DataGrid::datasetScrolled() {
    // Nothing is selected without a dataset, with no current row, or with no columns.
    if (!dataset_ || dataset_->currentRow() < 0 || columnCount() == 0)
        return;
    const int row = dataset_->currentRow();
    if (currentIndex().row() == row)
        return;
    // The cell column stays the same; with no current index (column -1) it becomes 0.
    int column = std::max(0, currentIndex().column());
    selectionModel()->setCurrentIndex(model_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::setMultiRowSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // When multi-select is turned off, the selection shrinks to the current row alone.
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
    // Exactly one selected row counts as none, because the current row is always selected.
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
        // Each footer starts from 0 and empty text, so a column whose footer kind changed keeps
        // nothing old.
        column.footerValue_ = 0;
        column.footerText_.clear();
        const int field = model_->fieldIndex(i);
        const int rows = dataset_ ? dataset_->rowCount() : 0;
        // The number mask falls back from the footer setting to the column's format, then to the
        // dataset's format for the field.
        QString mask = column.footerSetting_;
        if (mask.isEmpty())
            mask = column.displayFormat();
        if (mask.isEmpty() && dataset_)
            mask = dataset_->displayFormat(column.fieldName());
        switch (column.footer()) {
        case DataGridColumn::Footer::None:
            break;
        case DataGridColumn::Footer::Text:
            // For a Text footer, the setting is the text itself.
            column.footerText_ = column.footerSetting_;
            break;
        case DataGridColumn::Footer::Count:
            column.footerValue_ = rows;
            column.footerText_ = column.footerSetting_.isEmpty()
                                     ? QString::number(rows)
                                     : displayformat::formatNumber(rows, column.footerSetting_);
            break;
        case DataGridColumn::Footer::Sum:
            // Values that do not convert to a number are skipped. For example, "3", "x" and "4.5"
            // sum to 7.5. A field the dataset lacks (index -1) sums to 0.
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
    // Showing or hiding the footer row changes the bottom viewport margin, which placeFooter sets
    // during updateGeometries.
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
    // The triggers apply to the whole view. One editable column turns them on for every cell.
    setEditTriggers(editable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    if (frozen_)
        frozen_->setEditTriggers(editTriggers());
}

void DataGrid::updateGeometries() {
    // Inside addColumn on a hidden grid, the layout is only marked. showEvent or the next call
    // does it once.
    if (addingHidden_) {
        geometriesPending_ = true;
        return;
    }
    geometriesPending_ = false;
    QTableView::updateGeometries();
    placeFooter();
    placeFrozenPart();
}

void DataGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (geometriesPending_)
        updateGeometries();
}

void DataGrid::setFrozenColumns(int count) {
    frozenCount_ = std::max(0, count);
    // The frozen part is made once and never deleted. A count of 0 only hides it in applyFrozen.
    if (frozenCount_ > 0 && !frozen_) {
        frozen_ = new DataGridFrozenPart(this);
        frozen_->setModel(model_);
        frozen_->setSelectionModel(selectionModel());
        frozen_->setItemDelegate(itemDelegate());
        frozen_->setEditTriggers(editTriggers());
        frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        // The two scroll bars follow each other. setValue with an unchanged value emits no
        // valueChanged, so the pair does not loop.
        connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
        connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::applyFrozen);
        // Puts the cell viewport beneath the frozen part, so the frozen cells are drawn on top.
        viewport()->stackUnder(frozen_);
    }
    applyFrozen();
}

bool DataGrid::isFrozen(int column) const {
    // Hidden columns before the last frozen visible one count as frozen too. With a count of 2 and
    // columns visible, hidden, visible, visible, columns 0, 1 and 2 are frozen and 3 is not.
    int shown = 0;
    for (int i = 0; i < columnCount() && shown < frozenCount_; ++i) {
        if (i == column)
            return true;
        if (columns_[size_t(i)]->isVisible())
            ++shown;
    }
    return false;
}

void DataGrid::applyFrozen() {
    if (!frozen_)
        return;
    frozen_->setVisible(frozenCount_ > 0);
    for (int i = 0; i < columnCount(); ++i) {
        // A hidden frozen column stays hidden in the frozen part as well.
        const bool shown = isFrozen(i) && columns_[size_t(i)]->isVisible();
        frozen_->setColumnHidden(i, !shown);
        if (shown)
            frozen_->setColumnWidth(i, columnWidth(i));
    }
    frozen_->setEditTriggers(editTriggers());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    placeFrozenPart();
}

void DataGrid::placeFrozenPart() {
    if (!frozen_ || !frozen_->isVisible())
        return;
    int width = 0;
    for (int i = 0; i < columnCount(); ++i)
        if (isFrozen(i) && !isColumnHidden(i))
            width += columnWidth(i);
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Starts right after the owner's row header and frame, and covers the title row plus the cell
    // viewport.
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + horizontalHeader()->height());
    // Lines up the frozen rows with the owner's after the height changes.
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A frozen cell lies under the frozen part: its editor opens there, where it can be seen.
    if (frozen_ && frozen_->isVisible() && index.isValid() && isFrozen(index.column()))
        return frozen_->editFromOwner(index, trigger, event);
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (state() == EditingState)
        emit editStarted();
    return true;
}

QAbstractItemView* DataGrid::editingView() const {
    if (state() == EditingState)
        return const_cast<DataGrid*>(this);
    if (frozen_ && frozen_->editing())
        return frozen_;
    return nullptr;
}

bool DataGrid::isEditing() const {
    return editingView() != nullptr;
}

void DataGrid::commitEdit() {
    QAbstractItemView* view = editingView();
    // The editor is looked up at the current index, where an in-place editor of these views opens.
    QWidget* editor = view ? view->indexWidget(currentIndex()) : nullptr;
    if (!editor)
        return;
    if (view == frozen_) {
        frozen_->commit(editor);
    } else {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::cancelEdit() {
    QAbstractItemView* view = editingView();
    QWidget* editor = view ? view->indexWidget(currentIndex()) : nullptr;
    if (!editor)
        return;
    if (view == frozen_)
        frozen_->drop(editor);
    else
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::setSortByTitle(bool on) {
    sortByTitle_ = on;
    clearSortMarker();
}

void DataGrid::titleClick(int section) {
    DataGridColumn* clicked = column(section);
    if (!clicked)
        return;
    if (sortByTitle_)
        sortBy(clicked, section == sortSection_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder);
    emit titleClicked(clicked);
}

void DataGrid::sortBy(DataGridColumn* sorted, Qt::SortOrder order) {
    const int section = columnIndex(sorted);
    const int field = section < 0 ? -1 : model_->fieldIndex(section);
    // With no dataset, or a column whose field the dataset lacks, nothing is sorted and the marker
    // stays as it was.
    if (!dataset_ || field < 0)
        return;
    dataset_->sortRows(field, order == Qt::AscendingOrder);
    sortSection_ = section;
    sortOrder_ = order;
    // The frozen part's header is included only when it exists. The null entry is skipped.
    for (QHeaderView* header : {horizontalHeader(), frozen_ ? frozen_->horizontalHeader() : nullptr}) {
        if (!header)
            continue;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(section, order);
    }
}

DataGridColumn* DataGrid::sortColumn() const {
    return column(sortSection_);
}

void DataGrid::clearSortMarker() {
    sortSection_ = -1;
    sortOrder_ = Qt::AscendingOrder;
    for (QHeaderView* header : {horizontalHeader(), frozen_ ? frozen_->horizontalHeader() : nullptr}) {
        if (!header)
            continue;
        // Section -1 shows no arrow, but the indicator stays switched on while title sorting is
        // on.
        header->setSortIndicatorShown(sortByTitle_);
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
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
        // The footer row sits directly below the last pixel row of the cell viewport, as wide as
        // it.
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
