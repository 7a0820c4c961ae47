#pragma once

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "DataGridColumn.h"
#include "ShownTable.h"

#include "Dataset.h"

namespace grid {

class GridEditDelegate;

class GridColumnsModel;
class GridFooter;
class DataGridFrozenPart;

// A data grid over a db::Dataset: its rows are the dataset's rows, its current row the
// dataset's current row, and its columns are column objects found by title caption. A grid
// given design columns shows those fields in that order (a field the dataset lacks stays
// empty); a grid without any shows one column per field, titled with the field name.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // A design column, appended after the others.
    DataGridColumn* addColumn(const QString& fieldName, const QString& title, int width = 64);

    // Binds the grid to the dataset (null: shows nothing). The grid does not own it.
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return dataset_; }

    int columnCount() const { return int(columns_.size()); }
    // The column at a position, from 0; null when out of range.
    DataGridColumn* column(int index) const;
    // The first column whose title caption is the text; null when none is.
    DataGridColumn* columnByTitle(const QString& title) const;
    DataGridColumn* columnByField(const QString& fieldName) const;

    void setRowHeight(int height);
    int rowHeight() const;

    // The hint of one cell by row and field name; an empty text falls back to the column's hint.
    void setCellHint(std::function<QString(int row, const QString& fieldName)> hint);

    // Whether the user may select several rows (Ctrl and Shift clicks); off: one current row.
    void setMultiRowSelect(bool on);
    // True when more than one row is selected: the current row alone is no selection.
    bool hasSelection() const;
    // The selected rows in order, when hasSelection().
    QList<int> selectedRows() const;
    // What the grid shows, for an export: the visible columns in their order, and all rows, or
    // only the selected ones when there is a selection.
    ShownTable shownTable() const;

    // The first count visible columns stay at the left edge when the grid scrolls sideways (0:
    // none); they are edited in place like the others.
    void setFrozenColumns(int count);
    int frozenColumns() const { return frozenCount_; }
    bool isFrozenColumn(int column) const { return isFrozen(column); }

    // A click on a column's title sorts the rows by its field: ascending, or descending when the
    // same title was sorted ascending last; the title shows the marker of the order.
    void setSortByTitle(bool on);
    void sortBy(DataGridColumn* column, Qt::SortOrder order);
    // The column the rows are sorted by (null: none, also after the dataset opens again).
    DataGridColumn* sortColumn() const;
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    using QTableView::edit;
    // A typed value not yet taken into the dataset: an in-place editor is open.
    bool isEditing() const;
    // Takes the open editor's text into the dataset, or drops it; nothing when none is open.
    void commitEdit();
    void cancelEdit();

    // True when some column has a footer: the footer row is shown under the cells.
    bool hasFooters() const;
    // Computes every footer again from the buffered rows (done by the grid whenever they change).
    void recomputeFooters();

signals:
    // A typed value went into the dataset's buffered row; writing it to the table is the page's.
    // Typed into a cell editor, it is told once that editor is gone, so a box may open here.
    void cellEdited(int row, const QString& fieldName, const QVariant& oldValue);
    // A typed text did not fit the field (a number field given letters); nothing was changed.
    // Told, like cellEdited, once no cell editor is open.
    void editRefused(int row, const QString& fieldName, const QString& text);
    // A double-click anywhere on the cells: the page enlarges or shrinks the grid.
    void enlargeRequested();
    void titleClicked(DataGridColumn* column);
    // The grid got the keyboard focus.
    void entered();
    // An in-place editor opened (isEditing() is true until it closes).
    void editStarted();

protected:
    // Not done for the columns added to a hidden grid (a page being made) one by one, which would
    // measure every title again for each: the grid's next layout, or its showing, does it once.
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class DataGridColumn;
    friend class DataGridFrozenPart;
    friend class GridEditDelegate;
    bool isFrozen(int column) const;
    // A notice of an edit: given now, or kept until no cell editor is open.
    void tell(std::function<void()> notice);
    // A cell editor was let go: the notices kept go out unless another editor is open.
    void editorReleased();
    void applyFrozen();
    void placeFrozenPart();
    void titleClick(int section);
    void clearSortMarker();
    QAbstractItemView* editingView() const;
    int columnIndex(const DataGridColumn* column) const;
    void moveColumn(DataGridColumn* column, int index);
    void columnChanged(DataGridColumn* column);
    void applyColumns();
    void rebuildFieldColumns();
    void datasetScrolled();
    void sectionResized(int section, int oldSize, int newSize);
    void updateEditTriggers();
    void placeFooter();

    std::vector<std::unique_ptr<DataGridColumn>> columns_;
    bool designColumns_ = false;
    QPointer<db::Dataset> dataset_;
    GridColumnsModel* model_;
    GridEditDelegate* delegate_;
    std::vector<std::function<void()>> notices_;
    bool applying_ = false;
    bool addingHidden_ = false;
    bool geometriesPending_ = false;
    std::function<QString(int, const QString&)> cellHint_;
    GridFooter* footer_ = nullptr;
    bool placingFooter_ = false;
    DataGridFrozenPart* frozen_ = nullptr;
    int frozenCount_ = 0;
    bool sortByTitle_ = false;
    int sortSection_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace grid
