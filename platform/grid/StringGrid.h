#pragma once

#include <QHash>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>

#include "CellLook.h"
#include "GridRect.h"
#include "InputLimit.h"
#include "ShownTable.h"
#include "StringGridModel.h"

namespace grid {

class GridFrozenPart;
class StringGridDelegate;
class ThumbnailCache;

// The string grid of the pages: cells addressed (column, row) with fixed rows and columns
// included, as the pages write them. A fixed first row is the title row; fixed columns stay in
// place while the grid scrolls sideways. The cells live in a StringGridModel; the grid only
// shows them.
//
// The page hangs its rules on the grid's events: a key down it may consume, a typed character
// it may swallow or replace, a cell selection it may refuse, and notices of edited text, mouse
// presses (with the cell under the mouse), double clicks and title clicks. A cell can be edited
// in place only while the page's edit rule allows it.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    StringGridModel* cellModel() const { return model_; }

    int columnCount() const { return model_->gridColumnCount(); }
    void setColumnCount(int count);
    int rowCount() const { return model_->gridRowCount(); }
    void setRowCount(int count);
    // One empty row at the bottom; returns its row number.
    int addRow();
    int fixedRows() const { return model_->fixedRows(); }
    // 0 or 1.
    void setFixedRows(int count);
    int fixedColumns() const { return model_->fixedColumns(); }
    void setFixedColumns(int count);

    QString cell(int column, int row) const { return model_->cell(column, row); }
    void setCell(int column, int row, const QString& text) { model_->setCell(column, row, text); }
    void setCellLook(int column, int row, const CellLook& look) { model_->setCellLook(column, row, look); }

    // The look of a whole data column; a cell's own look wins where it sets something.
    void setColumnLook(int column, const CellLook& look) { model_->setColumnLook(column, look); }
    CellLook columnLook(int column) const { return model_->columnLook(column); }
    // A picture column: each data cell's text is a key whose thumbnail the cache draws instead
    // of the text (null: text again).
    void setColumnPictures(int column, std::shared_ptr<ThumbnailCache> cache) {
        model_->setColumnPictures(column, std::move(cache));
    }
    std::shared_ptr<ThumbnailCache> columnPictures(int column) const { return model_->columnPictures(column); }

    // What the grid shows, for an export: the title row's texts (or empty titles), the shown
    // columns in their order, and all data rows, or the rows of the selection when more than one
    // cell is selected.
    ShownTable shownTable() const;

    void setDefaultRowHeight(int height);
    int defaultRowHeight() const;

    // The current cell; -1 when there is none.
    int currentColumn() const;
    int currentRow() const;
    // Makes the cell current, as a click would: the select-cell rule may refuse it (false).
    bool selectCell(int column, int row);
    // The selected cells as one rectangle (the current cell alone when nothing more is selected).
    GridRect selection() const;
    void selectRange(const GridRect& range);
    bool hasMultiCellSelection() const { return multiCellSelection_; }

    // Whether a cell may be edited in place; without a rule no cell can be.
    void setEditRule(std::function<bool(int column, int row)> rule) { editRule_ = std::move(rule); }
    void setColumnInputLimit(int column, const InputLimit& limit);
    InputLimit columnInputLimit(int column) const { return inputLimits_.value(column); }
    // The column edits with a drop-down list of these items (none: a line edit).
    void setDropDownItems(int column, const QStringList& items);
    QStringList dropDownItems(int column) const { return dropDownItems_.value(column); }

    // key set to 0 consumes the key.
    void setKeyDownHandler(std::function<void(int& key, Qt::KeyboardModifiers modifiers)> handler) {
        keyDownHandler_ = std::move(handler);
    }
    // A typed character ("\r" for Enter, "\b" for backspace) in the grid or its cell editor; a
    // null character swallows it, another character takes its place.
    void setKeyPressHandler(std::function<void(QChar& key)> handler) {
        keyPressHandler_ = std::move(handler);
    }
    // Asked before another cell becomes current; false keeps the current cell.
    void setSelectCellHandler(std::function<bool(int column, int row)> handler) {
        selectCellHandler_ = std::move(handler);
    }

    // Where the cell is shown, in the grid's own coordinates (a pick list floats under it).
    QRect cellRect(int column, int row) const;

    // Whether a cell editor is open.
    bool isEditing() const;

    // Whole rows are selected (on entering a list) or single cells.
    void setRowSelect(bool on);
    bool rowSelect() const;
    // The user may drag columns to other places; the cells move with their column.
    void setColumnsMovable(bool on);

    // The grid's hint; changing it while it is shown shows the new text.
    void setGridHint(const QString& hint);
    QString gridHint() const { return toolTip(); }

    // Columns (fixed ones included) that stay in place while the grid scrolls sideways.
    int frozenColumns() const { return frozenColumns_; }

signals:
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    // The text of the cell being edited changed (the cell already holds it). A cell editor is live
    // here: a page that may open a box over the cell's text does so on editingEnded.
    void editTextChanged(int column, int row, const QString& text);
    // The cell's editor is gone, and the key or click that ended it has been handled: a box may
    // open here.
    void editingEnded(int column, int row);
    // A mouse press, after the current cell moved to the pressed cell (when it may); -1, -1 off
    // the cells.
    void mouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void cellDoubleClicked(int column, int row);
    void titleClicked(int column);
    // Another cell became current.
    void cellSelected(int column, int row);
    void columnMoved(int from, int to);
    // The focus came into the grid, or left it (moving into or out of a cell editor does not count).
    void entered();
    void left();

protected:
    // Data columns right of the fixed ones that stay in place too.
    void setExtraFrozenColumns(int count);
    // The background of a cell, or an invalid colour for the style's own (selection included).
    virtual QColor cellBackground(int column, int row, bool selected, bool current) const;

    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString&) override {}
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    friend class GridFrozenPart;
    friend class StringGridDelegate;

    bool mayMoveTo(const QModelIndex& index) const;
    bool mayEdit(const QModelIndex& index) const;
    // Runs the key handlers; true when the key was consumed (or its replacement delivered).
    bool handleKey(QKeyEvent* event, QWidget* editor);
    void pressIn(QTableView* view, QMouseEvent* event);
    void doubleClickIn(QTableView* view, QMouseEvent* event);
    void editorTextEdited(const QModelIndex& index, const QString& text);
    void editorClosed(const QModelIndex& index);
    void mergesChanged();
    void applyMerges();
    bool showHint(QEvent* event, QWidget* over);
    void placeFrozenPart();
    void updateFrozenColumns();
    void sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void updateMultiCellSelection();

    StringGridModel* model_;
    StringGridDelegate* delegate_;
    StringGridDelegate* frozenDelegate_;
    GridFrozenPart* frozen_;
    int frozenColumns_ = 0;
    int extraFrozenColumns_ = 0;
    bool mergesDirty_ = false;
    bool pressRefused_ = false;
    bool focusInside_ = false;
    bool multiCellSelection_ = false;
    bool movingSection_ = false;
    std::function<bool(int, int)> editRule_;
    std::function<void(int&, Qt::KeyboardModifiers)> keyDownHandler_;
    std::function<void(QChar&)> keyPressHandler_;
    std::function<bool(int, int)> selectCellHandler_;
    QHash<int, InputLimit> inputLimits_;
    QHash<int, QStringList> dropDownItems_;
};

} // namespace grid
