#pragma once

#include <QPointer>
#include <QTableView>
#include <memory>
#include <vector>

#include "DataGridColumn.h"

#include "Dataset.h"

namespace grid {

class GridColumnsModel;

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

private:
    friend class DataGridColumn;
    int columnIndex(const DataGridColumn* column) const;
    void moveColumn(DataGridColumn* column, int index);
    void columnChanged(DataGridColumn* column);
    void applyColumns();
    void rebuildFieldColumns();
    void datasetScrolled();
    void sectionResized(int section, int oldSize, int newSize);

    std::vector<std::unique_ptr<DataGridColumn>> columns_;
    bool designColumns_ = false;
    QPointer<db::Dataset> dataset_;
    GridColumnsModel* model_;
    bool applying_ = false;
};

} // namespace grid
