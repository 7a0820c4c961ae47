#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "CellLook.h"
#include "CellSheet.h"
#include "GridRect.h"

namespace grid {

class ThumbnailCache;

// The cells of a string grid, addressed (column, row) as the pages write them, fixed cells
// included. A fixed first row is the grid's title row: the view shows it as the horizontal
// header, so the Qt rows are the grid rows below it. Besides the texts a cell may carry a look,
// a picture, and a merge that spans it over neighbouring cells; all three move with their rows
// when rows are inserted or removed.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);
    ~StringGridModel() override;

    int gridColumnCount() const { return columns_; }
    int gridRowCount() const { return int(rows_.size()); }
    // Shrinking drops the cells, pictures and merges beyond the new edge.
    void setGridColumnCount(int count);
    void setGridRowCount(int count);
    // One empty row at the bottom; returns its row number.
    int addRow();
    // count empty rows before row (row == gridRowCount() appends); merges reaching over the
    // gap grow by it.
    void insertGridRows(int row, int count);
    void removeGridRows(int row, int count);
    // Moves column from to position to, cells and looks included (the other columns shift).
    void moveGridColumn(int from, int to);

    // 0 or 1: a fixed first row holds the column titles.
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int count);
    int fixedColumns() const { return std::min(fixedColumns_, columns_); }
    void setFixedColumns(int count);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    // Every text emptied; looks, pictures and merges gone. The size stays.
    void clearCells();
    // The texts and merges of the whole grid, and the grid made of them (size included; looks
    // and pictures gone). Column widths of a view survive both.
    CellSheet sheet() const;
    void setSheet(const CellSheet& sheet);

    void setCellLook(int column, int row, const CellLook& look);
    CellLook cellLook(int column, int row) const;

    // The look of every data cell of a column (fixed cells keep theirs); a cell's own look wins
    // where it sets something. Moves with its column.
    void setColumnLook(int column, const CellLook& look);
    CellLook columnLook(int column) const { return columnLooks_.value(column); }
    // The look a cell is drawn with: its column's, and its own over it.
    CellLook shownLook(int column, int row) const;
    // A picture column: its data cells' texts are keys whose thumbnails the cache draws. Moves
    // with its column.
    void setColumnPictures(int column, std::shared_ptr<ThumbnailCache> cache);
    std::shared_ptr<ThumbnailCache> columnPictures(int column) const { return columnPictures_.value(column); }

    // A picture shown in the cell, or in the merged area the cell starts.
    void setPicture(int column, int row, const QImage& image);
    void removePicture(int column, int row);
    QImage picture(int column, int row) const;
    bool hasPicture(int column, int row) const;
    int pictureCount() const { return pictureCount_; }
    // The picture scaled to fit size with its proportions kept; kept until the size changes,
    // so that painting does not scale it again.
    QPixmap scaledPicture(int column, int row, const QSize& size) const;

    // Merges the area into one cell shown with the text of its top left cell; merges it
    // overlaps are undone first. A single cell or an area outside the grid merges nothing.
    void mergeCells(const GridRect& area);
    // Undoes the merge covering the cell, if any.
    void unmergeCells(int column, int row);
    std::optional<GridRect> mergeAt(int column, int row) const;
    const std::vector<GridRect>& merges() const { return merges_; }
    void clearMerges();

    // Cell changes (texts and looks) between these two reach the views once, at the last end, as
    // one change over the rows they touched: a page filling thousands of cells does not have its
    // views handle each. They nest.
    void beginCellBatch();
    void endCellBatch();

    // Grid coordinates of a Qt index and back.
    QModelIndex indexOf(int column, int row) const;
    int gridRow(const QModelIndex& index) const { return index.row() + fixedRows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The merged areas changed (a merge made or undone, or moved by rows inserted or removed).
    void mergesChanged();

private:
    struct Picture {
        QImage image;
        mutable QPixmap scaled;
        mutable QSize scaledFor;
    };
    struct Row {
        std::vector<QString> cells;
        // A row's own looks by column: few a row, so a list, which costs far less to make
        // for every row of a long grid than a hash.
        std::vector<std::pair<int, CellLook>> looks;
        std::unique_ptr<QHash<int, Picture>> pictures;
    };

    bool inGrid(int column, int row) const;
    Row makeRow() const;
    void cellChanged(int column, int row, const QList<int>& roles = {});
    void allCellsChanged();

    int columns_ = 0;
    std::vector<Row> rows_;
    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    int pictureCount_ = 0;
    int cellBatches_ = 0;
    // The grid rows a batch changed so far (first > last while none), and whether the title row.
    int batchFirstRow_ = 0;
    int batchLastRow_ = -1;
    bool batchTitles_ = false;
    std::vector<GridRect> merges_;
    QHash<int, CellLook> columnLooks_;
    QHash<int, std::shared_ptr<ThumbnailCache>> columnPictures_;
};

// A batch of cell changes for the life of the object.
class CellBatch {
public:
    explicit CellBatch(StringGridModel& model) : model_(model) { model_.beginCellBatch(); }
    ~CellBatch() { model_.endCellBatch(); }
    CellBatch(const CellBatch&) = delete;
    CellBatch& operator=(const CellBatch&) = delete;

private:
    StringGridModel& model_;
};

} // namespace grid
