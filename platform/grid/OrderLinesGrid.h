#pragma once

#include <QColor>
#include <QTimer>

#include "StringGrid.h"

namespace grid {

class GridFindDialog;

// The order editor's grid: a string grid with one title row and the fixed number column, whose
// lines span several rows with merged cells, pictures shown in the merged picture cells, data
// columns that can be locked beside the number column, ranges of cells selected, its own cell
// file, find and replace dialogs, and column widths kept in an ini file.
//
// Rows alternate in bands of five; the current cell has the active-cell colour and the
// selection its own colour, shown only while more than one cell is selected.
class OrderLinesGrid : public StringGrid {
    Q_OBJECT
public:
    static constexpr int BandRows = 5;
    static constexpr int MaxLockedColumns = 5;
    static constexpr int DefaultColumnWidth = 32;

    explicit OrderLinesGrid(QWidget* parent = nullptr);
    ~OrderLinesGrid() override;

    // 0 to 5 data columns beside the number column that stay while the grid scrolls sideways.
    void setLockedColumns(int count);
    int lockedColumns() const { return frozenColumns() - fixedColumns(); }

    void setActiveCellColour(const QColor& colour);
    void setSelectionColour(const QColor& colour);
    QColor activeCellColour() const { return activeCellColour_; }
    QColor selectionColour() const { return selectionColour_; }

    // Merged cells and pictures, kept with their rows when rows are inserted or removed.
    void mergeCells(int column, int row, int columnSpan, int rowSpan);
    void insertRows(int row, int count) { cellModel()->insertGridRows(row, count); }
    void removeRows(int row, int count) { cellModel()->removeGridRows(row, count); }
    // A picture from a JPEG (or other image) file; false, with nothing changed, when the file
    // does not read as a picture.
    bool setPictureFromFile(int column, int row, const QString& path);
    // The picture of a file as setPictureFromFile shows it; null when it does not read as one.
    static QImage readPicture(const QString& path);
    void setPicture(int column, int row, const QImage& image) { cellModel()->setPicture(column, row, image); }
    void removePicture(int column, int row) { cellModel()->removePicture(column, row); }
    QImage picture(int column, int row) const { return cellModel()->picture(column, row); }

    // Every cell into the grid's own cell file (pictures are not kept). False, after telling
    // the user, when the file cannot be written; a file there before is kept then. reason, when
    // given, gets what failed for the developer.
    bool saveCellFile(const QString& path, QString* reason = nullptr);
    // The grid filled from a cell file. A file that cannot be read, is damaged, cut short, too
    // large or not a cell file is refused with a message and the grid stays as it was.
    bool loadCellFile(const QString& path, QString* reason = nullptr);

    // Column widths kept in the ini file's section, keys "Col0", "Col1", ... (32 when missing).
    void loadColumnWidths(const QString& iniPath, const QString& section);
    bool saveColumnWidths(const QString& iniPath, const QString& section) const;
    // Reads the widths from the file when it exists and writes them back whenever the user
    // has resized a column.
    void keepColumnWidthsIn(const QString& iniPath, const QString& section);

    // The find (or find and replace) dialog bound to this grid, made on first use and shown.
    GridFindDialog* showFindDialog(bool withReplace);

signals:
    // A find and replace dialog changed the cell; oldText is what it held.
    void cellReplaced(int column, int row, const QString& oldText);

protected:
    QColor cellBackground(int column, int row, bool selected, bool current) const override;

private:
    QColor activeCellColour_{182, 189, 210};
    QColor selectionColour_{160, 189, 210};
    QString widthsFile_;
    QString widthsSection_;
    QTimer widthsSaver_;
    GridFindDialog* findDialog_ = nullptr;
    GridFindDialog* replaceDialog_ = nullptr;
};

} // namespace grid
