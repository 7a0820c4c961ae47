/*
 * Shows a StringGridModel in a QTableView where the model counts rows with the title row included
 * and the view shows only data rows: the title row appears as the horizontal header, and gridRow()
 * or adding fixedRows() turns view rows into grid rows. Frozen columns are drawn by a second view,
 * a GridFrozenPart, laid over the left edge. It shares the model and the selection model, and its
 * scroll position and column widths are mirrored both ways. The page's rules come in through
 * mayMoveTo, mayEdit and handleKey, which mouse presses, drags, cursor keys, edit requests and
 * editor keys all consult. Merges are laid out as spans lazily, once per batch, before painting or
 * before a cell's rectangle is asked for.
 */
#include "StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <climits>

#include "GridFrozenPart.h"
#include "StringGridDelegate.h"

namespace grid {

namespace {

// A click on a title selects nothing in a string grid: the title row belongs to the page's
// title-click rule, and a selected column would move the current cell past the select rule.
void keepTitlesFromSelecting(QTableView* view) {
    // Only the press and drag-over links that select a column are cut; sectionClicked still fires,
    // so titleClicked keeps working.
    QHeaderView* titles = view->horizontalHeader();
    QObject::disconnect(titles, SIGNAL(sectionPressed(int)), view, SLOT(selectColumn(int)));
    QObject::disconnect(titles, SIGNAL(sectionEntered(int)), view, SLOT(_q_selectColumn(int)));
    titles->setHighlightSections(false);
    titles->setSectionsClickable(true);
}

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(this)), delegate_(new StringGridDelegate(this)),
      frozenDelegate_(new StringGridDelegate(this)), frozen_(nullptr) {
    // The views are built on the model, so the model must be set before anything asks them about
    // rows or columns.
    setModel(model_);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header stays hidden until setFixedRows gives the grid a title row to show in it.
    horizontalHeader()->hide();
    keepTitlesFromSelecting(this);
    // SingleSelection limits what the mouse and keys select; selectRange still sets a rectangle
    // directly through the selection model.
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(AnyKeyPressed | EditKeyPressed | SelectedClicked);
    // Pixel scrolling lets scrollTo pull a cell out from under the frozen columns by an exact
    // number of pixels.
    setHorizontalScrollMode(ScrollPerPixel);

    // The frozen part shares the model and the selection model, so the current cell and the
    // selection are the same in both views.
    frozen_ = new GridFrozenPart(this);
    frozen_->setModel(model_);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(frozenDelegate_); // a delegate talks to one view about its editors
    // These modes are copied from the main view after it has its own; setRowSelect copies the
    // selection behaviour again when it changes.
    frozen_->setSelectionMode(selectionMode());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setEditTriggers(editTriggers());
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->hide();
    keepTitlesFromSelecting(frozen_);
    // It stays hidden until updateFrozenColumns finds at least one frozen column.
    frozen_->hide();
    // The main viewport goes below the frozen part, so the frozen columns paint over the main
    // view's leftmost columns.
    viewport()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::titleClicked);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &StringGrid::sectionMoved);
    // Vertical scrolling is linked both ways; setting a slider to the value it already has does
    // not emit valueChanged again, so the pair settles.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // A width changed in the main view is copied to the frozen part, which is then resized to the
    // new total width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section < frozenColumns_) {
            frozen_->setColumnWidth(section, size);
            placeFrozenPart();
        }
    });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // The check skips setting a width the main view already has, so the two resize
                // handlers stop after one round.
                if (section < frozenColumns_ && columnWidth(section) != size)
                    setColumnWidth(section, size);
            });
    connect(model_, &StringGridModel::mergesChanged, this, &StringGrid::mergesChanged);
    // Any change to the set or order of columns recomputes which columns are frozen.
    connect(model_, &QAbstractItemModel::columnsInserted, this, &StringGrid::updateFrozenColumns);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &StringGrid::updateFrozenColumns);
    connect(model_, &QAbstractItemModel::columnsMoved, this, &StringGrid::updateFrozenColumns);
}

StringGrid::~StringGrid() {
    // The delegates are children of the grid and are deleted by QObject only after this body runs,
    // so they are told to forget the grid first.
    delegate_->forgetGrid();
    frozenDelegate_->forgetGrid();
}

bool StringGrid::isEditing() const {
    // The frozen part opens its own editors, so an editor over a frozen column does not put the
    // main view in EditingState.
    return state() == EditingState || (frozen_ && frozen_->editing());
}

void StringGrid::setColumnCount(int count) {
    model_->setGridColumnCount(count);
}

void StringGrid::setRowCount(int count) {
    model_->setGridRowCount(count);
}

int StringGrid::addRow() {
    return model_->addRow();
}

void StringGrid::setFixedRows(int count) {
    model_->setFixedRows(count);
    // The title row lives in the headers of both views; the header height it brings changes the
    // frozen part's geometry, hence the update after it.
    horizontalHeader()->setVisible(model_->fixedRows() > 0);
    frozen_->horizontalHeader()->setVisible(model_->fixedRows() > 0);
    updateFrozenColumns();
}

void StringGrid::setFixedColumns(int count) {
    model_->setFixedColumns(count);
    updateFrozenColumns();
}

void StringGrid::setExtraFrozenColumns(int count) {
    // A negative count becomes 0; updateFrozenColumns also caps the total at the column count.
    extraFrozenColumns_ = std::max(0, count);
    updateFrozenColumns();
}

void StringGrid::setDefaultRowHeight(int height) {
    // Both views get the same row heights so that their rows line up side by side.
    for (QTableView* view : {static_cast<QTableView*>(this), static_cast<QTableView*>(frozen_)}) {
        view->verticalHeader()->setMinimumSectionSize(std::min(height, 1));
        view->verticalHeader()->setDefaultSectionSize(height);
    }
}

int StringGrid::defaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int StringGrid::currentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

int StringGrid::currentRow() const {
    // The column needs no conversion, but the view row does: with one title row, view row 0 is
    // grid row 1.
    return currentIndex().isValid() ? model_->gridRow(currentIndex()) : -1;
}

bool StringGrid::selectCell(int column, int row) {
    const QModelIndex target = model_->indexOf(column, row);
    // Fixed columns can never be current. The select rule is asked only when the cell would
    // change, so selecting the current cell again always succeeds.
    if (!target.isValid() || column < fixedColumns())
        return false;
    if (target != currentIndex() && !mayMoveTo(target))
        return false;
    setCurrentIndex(target);
    return true;
}

GridRect StringGrid::selection() const {
    const QItemSelection ranges = selectionModel()->selection();
    // With nothing selected, the current cell stands for the selection; with no current cell
    // either, the result is an empty GridRect{}.
    if (ranges.isEmpty()) {
        if (!currentIndex().isValid())
            return {};
        return GridRect{currentColumn(), currentRow(), currentColumn(), currentRow()};
    }
    // The result is the bounding rectangle of all ranges, so two separate ranges give one
    // rectangle that also covers the cells between them. Rows come from view rows: with one title
    // row, view rows 0–2 become grid rows 1–3.
    GridRect area{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : ranges) {
        area.left = std::min(area.left, range.left());
        area.right = std::max(area.right, range.right());
        area.top = std::min(area.top, range.top() + fixedRows());
        area.bottom = std::max(area.bottom, range.bottom() + fixedRows());
    }
    return area;
}

ShownTable StringGrid::shownTable() const {
    ShownTable table;
    QList<int> shown;
    // Columns are read in screen order. Hidden and zero-width columns are left out, and each shown
    // column's title comes from grid row 0 when there is a title row.
    for (int visual = 0; visual < columnCount(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (column < 0 || isColumnHidden(column) || columnWidth(column) <= 0)
            continue;
        shown.append(column);
        table.titles.append(fixedRows() > 0 ? cell(column, 0) : QString());
        table.widths.append(columnWidth(column));
    }
    int first = fixedRows();
    int last = rowCount() - 1;
    // A multi-cell selection narrows only the rows, never the columns. Example: one title row, 10
    // rows and a selection on rows 3–5 export rows 3, 4 and 5 with every shown column.
    if (hasMultiCellSelection()) {
        const GridRect area = selection();
        first = std::max(first, area.top);
        last = std::min(last, area.bottom);
    }
    for (int row = first; row <= last; ++row) {
        QStringList cells;
        cells.reserve(shown.size());
        for (int column : shown)
            cells.append(cell(column, row));
        table.rows.append(cells);
    }
    return table;
}

void StringGrid::selectRange(const GridRect& range) {
    const QModelIndex topLeft = model_->indexOf(range.left, range.top);
    const QModelIndex bottomRight = model_->indexOf(range.right, range.bottom);
    // An invalid corner leaves the selection and the current cell unchanged.
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The current cell moves straight through the selection model, without the select rule;
    // currentChanged still emits cellSelected. ClearAndSelect then replaces any earlier selection.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void StringGrid::setColumnInputLimit(int column, const InputLimit& limit) {
    // The hash keeps only real limits; value() in columnInputLimit gives a default-constructed
    // InputLimit for every other column.
    if (limit.isUnlimited())
        inputLimits_.remove(column);
    else
        inputLimits_.insert(column, limit);
}

void StringGrid::setDropDownItems(int column, const QStringList& items) {
    // An empty list removes the column's entry, so dropDownItems returns an empty list for it.
    if (items.isEmpty())
        dropDownItems_.remove(column);
    else
        dropDownItems_.insert(column, items);
}

QRect StringGrid::cellRect(int column, int row) const {
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return {};
    // A frozen column is measured in the frozen part while that part is shown, because that is
    // where it is painted.
    const bool frozen = column < frozenColumns_ && frozen_->isVisible();
    const QTableView* view = frozen ? static_cast<const QTableView*>(frozen_) : this;
    // The title row has no cell in the views: its rectangle is the header section, mapped into the
    // grid's coordinates.
    if (row < fixedRows()) {
        const QHeaderView* titles = view->horizontalHeader();
        const QPoint origin = titles->mapTo(this, QPoint(0, 0));
        return QRect(origin.x() + titles->sectionViewportPosition(column), origin.y(),
                     titles->sectionSize(column), titles->height());
    }
    // Pending merges are laid out first so that a merged cell's rectangle covers its whole span;
    // applyMerges changes state, hence the const_cast.
    const_cast<StringGrid*>(this)->applyMerges();
    const QRect shown = view->visualRect(model_->indexOf(column, row));
    return shown.translated(view->viewport()->mapTo(this, QPoint(0, 0)));
}

void StringGrid::setRowSelect(bool on) {
    // Turning row selection on selects the current row at once instead of waiting for the next
    // move.
    setSelectionBehavior(on ? SelectRows : SelectItems);
    frozen_->setSelectionBehavior(selectionBehavior());
    if (on && currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool StringGrid::rowSelect() const {
    return selectionBehavior() == SelectRows;
}

void StringGrid::setColumnsMovable(bool on) {
    horizontalHeader()->setSectionsMovable(on);
}

void StringGrid::setGridHint(const QString& hint) {
    setToolTip(hint);
    // Only a hint already on screen is refreshed: an empty hint hides it, and a new one shows at
    // the cursor while the mouse is over the grid.
    if (!QToolTip::isVisible())
        return;
    if (hint.isEmpty())
        QToolTip::hideText();
    else if (underMouse())
        QToolTip::showText(QCursor::pos(), hint, this);
}

QColor StringGrid::cellBackground(int column, int, bool, bool) const {
    // Fixed columns look like buttons; an invalid colour leaves every other cell to the style.
    // Subclasses override this.
    if (column < fixedColumns())
        return palette().color(QPalette::Button);
    return {};
}

bool StringGrid::mayMoveTo(const QModelIndex& index) const {
    // Without a select rule, or for an invalid target, every move is allowed.
    if (!selectCellHandler_ || !index.isValid())
        return true;
    return selectCellHandler_(index.column(), model_->gridRow(index));
}

bool StringGrid::mayEdit(const QModelIndex& index) const {
    // Without an edit rule no cell may be edited, and fixed columns never may.
    return index.isValid() && index.column() >= fixedColumns() && editRule_ &&
           editRule_(index.column(), model_->gridRow(index));
}

bool StringGrid::handleKey(QKeyEvent* event, QWidget* editor) {
    if (keyDownHandler_) {
        int key = event->key();
        // The handler gets the key by reference; setting it to 0 consumes the event before any
        // typed character is looked at.
        keyDownHandler_(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return true;
        }
    }
    const QString text = event->text();
    // Only events that type exactly one character go to the key-press handler; others, and
    // characters it leaves unchanged, take the normal path.
    if (!keyPressHandler_ || text.size() != 1)
        return false;
    const QChar typed = text.at(0);
    QChar key = typed;
    keyPressHandler_(key);
    if (key == typed)
        return false;
    event->accept();
    if (key.isNull())
        return true;
    // In an editor, a replacement character is inserted at a QLineEdit's cursor, and the original
    // key is accepted either way.
    if (editor) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->insert(QString(key));
        return true;
    }
    // Outside an editor, a copy of the event with the new text goes to QTableView, so a handler
    // that turns 'a' into 'A' starts the edit with 'A'.
    QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(key),
                       event->isAutoRepeat());
    QTableView::keyPressEvent(&replaced);
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event, nullptr))
        QTableView::keyPressEvent(event);
}

void StringGrid::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeats are skipped, so keyUp fires once per real release.
    if (!event->isAutoRepeat())
        emit keyUp(event->key(), event->modifiers());
    QTableView::keyReleaseEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // focusInside_ makes entered fire once per visit, not again when focus comes back from a cell
    // editor.
    if (!focusInside_) {
        focusInside_ = true;
        emit entered();
    }
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    const QWidget* next = QApplication::focusWidget();
    // Focus moving into a child of the grid, such as a cell editor, does not count as leaving.
    if (focusInside_ && !(next && isAncestorOf(next))) {
        focusInside_ = false;
        emit left();
    }
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    // The grid watches its cell editors: the page's key rules hold while a cell is edited too.
    if (auto* editor = qobject_cast<QWidget*>(watched);
        editor && editor->parentWidget() &&
        (editor->parentWidget() == viewport() || editor->parentWidget() == frozen_->viewport())) {
        // Returning handleKey's result means a consumed or replaced key never reaches the editor
        // itself.
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent*>(event), editor);
        // When an editor loses focus to something outside the grid, the grid's focusOutEvent does
        // not run, so left is emitted here.
        if (event->type() == QEvent::FocusOut && focusInside_) {
            const QWidget* next = QApplication::focusWidget();
            if (!(next && (next == this || isAncestorOf(next)))) {
                focusInside_ = false;
                emit left();
            }
        }
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            emit keyUp(key->key(), key->modifiers());
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::pressIn(QTableView* view, QMouseEvent* event) {
    const QModelIndex index = view->indexAt(event->position().toPoint());
    // A press in the frozen part gives the focus to the grid, so keys go through the grid's
    // handlers.
    if (view != this)
        setFocus(Qt::MouseFocusReason);
    bool pass = true;
    if (index.isValid() && index.column() < fixedColumns())
        pass = false; // fixed cells never become current
    else if (index.isValid() && index != currentIndex() && !mayMoveTo(index))
        pass = false;
    // A refused press is accepted and goes no further. pressRefused_ then blocks drag selection
    // until the next press.
    pressRefused_ = !pass;
    if (pass) {
        if (view == this)
            QTableView::mousePressEvent(event);
        else
            frozen_->baseMousePress(event);
    } else {
        event->accept();
    }
    // mouseDown is emitted for refused presses too, after any move of the current cell, with -1,
    // -1 off the cells.
    emit mouseDown(index.isValid() ? index.column() : -1, index.isValid() ? model_->gridRow(index) : -1,
                   event->button(), event->modifiers());
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    pressIn(this, event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        if (pressRefused_)
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        // Each new cell under a drag is checked; the first refused one stops the drag for the rest
        // of this press.
        if (index.isValid() && index != currentIndex() && !mayMoveTo(index)) {
            pressRefused_ = true;
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::doubleClickIn(QTableView* view, QMouseEvent* event) {
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (view == this)
        QTableView::mouseDoubleClickEvent(event);
    else
        frozen_->baseDoubleClick(event);
    // The notice follows the base handling, so any editor the double click opens already exists.
    if (index.isValid())
        emit cellDoubleClicked(index.column(), model_->gridRow(index));
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    doubleClickIn(this, event);
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    // A cursor-key move the select rule refuses leaves the current cell where it is.
    if (next.isValid() && next != currentIndex() && !mayMoveTo(next))
        return currentIndex();
    return next;
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Calls with NoEditTriggers or AllEditTriggers bypass the edit rule;
    // QAbstractItemView::edit(index) uses AllEditTriggers for a programmatic edit.
    if (trigger != NoEditTriggers && trigger != AllEditTriggers && !mayEdit(index))
        return false;
    // A frozen column is edited in the frozen part so that the editor sits over the visible cell.
    if (index.isValid() && index.column() < frozenColumns_ && trigger != NoEditTriggers &&
        frozen_->isVisible())
        return frozen_->editFromOwner(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    if (index.column() < frozenColumns_ && frozen_->isVisible()) {
        frozen_->scrollTo(index, hint); // up and down only: the frozen columns never scroll sideways
        return;
    }
    QTableView::scrollTo(index, hint);
    if (frozenColumns_ > 0) {
        // A cell scrolled to must come out from under the frozen columns.
        const int hidden = frozen_->width() - visualRect(index).left();
        if (hidden > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The frozen part shares the selection model but is a separate widget, so it is repainted to
    // show the new current cell.
    if (frozen_)
        frozen_->viewport()->update();
    if (current.isValid())
        emit cellSelected(current.column(), model_->gridRow(current));
}

void StringGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    updateMultiCellSelection();
}

void StringGrid::updateMultiCellSelection() {
    qint64 cells = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        cells += qint64(range.width()) * range.height();
    // Both views are repainted only when the state flips between one cell and many, because cell
    // backgrounds may depend on it.
    if ((cells > 1) != multiCellSelection_) {
        multiCellSelection_ = cells > 1;
        viewport()->update();
        if (frozen_)
            frozen_->viewport()->update();
    }
}

void StringGrid::editorTextEdited(const QModelIndex& index, const QString& text) {
    if (!index.isValid())
        return;
    const int row = model_->gridRow(index);
    // Each keystroke is written to the model at once, so cell() returns the text being typed while
    // the editor is still open.
    model_->setCell(index.column(), row, text);
    emit editTextChanged(index.column(), row, text);
}

void StringGrid::editorClosed(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int column = index.column();
    const int row = model_->gridRow(index);
    // The view is still closing the editor (and may move on to the next cell) when it lets it go:
    // the notice waits until the event that ended the editing is handled.
    QTimer::singleShot(0, this, [this, column, row] { emit editingEnded(column, row); });
}

void StringGrid::mergesChanged() {
    // While a layout is pending, further changes only join it, so a batch costs one timer.
    if (mergesDirty_)
        return;
    // Merges often change many at a time (a line at a time while a grid is filled): the spans
    // are laid out once, before the next paint or the next question about a cell's place.
    mergesDirty_ = true;
    QTimer::singleShot(0, this, &StringGrid::applyMerges);
}

void StringGrid::applyMerges() {
    if (!mergesDirty_)
        return;
    mergesDirty_ = false;
    for (QTableView* view : {static_cast<QTableView*>(this), static_cast<QTableView*>(frozen_)}) {
        // Spans are rebuilt from scratch in both views. A merge starting in the title row is
        // skipped; the others move up by the fixed rows, so with one title row a merge at grid row
        // 3 starts at view row 2.
        view->clearSpans();
        for (const GridRect& merge : model_->merges())
            if (merge.top >= fixedRows())
                view->setSpan(merge.top - fixedRows(), merge.left, merge.height(), merge.width());
    }
}

void StringGrid::paintEvent(QPaintEvent* event) {
    // Spans are laid out before painting even if the zero timer has not fired yet.
    applyMerges();
    QTableView::paintEvent(event);
}

bool StringGrid::showHint(QEvent* event, QWidget* over) {
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return false;
    // The grid's own hint is shown over the given widget, and the event counts as handled.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolTip(), over);
    return true;
}

bool StringGrid::viewportEvent(QEvent* event) {
    if (showHint(event, viewport()))
        return true;
    return QTableView::viewportEvent(event);
}

void StringGrid::updateFrozenColumns() {
    // Example: 3 columns, 1 fixed and 5 extra give 3 frozen columns. The frozen part hides every
    // other column and copies the frozen columns' widths.
    frozenColumns_ = std::min(columnCount(), fixedColumns() + extraFrozenColumns_);
    for (int column = 0; column < columnCount(); ++column) {
        frozen_->setColumnHidden(column, column >= frozenColumns_);
        if (column < frozenColumns_)
            frozen_->setColumnWidth(column, columnWidth(column));
    }
    frozen_->setVisible(frozenColumns_ > 0);
    placeFrozenPart();
}

void StringGrid::placeFrozenPart() {
    // With no frozen columns the frozen part is hidden and keeps its old geometry.
    if (!frozen_ || frozenColumns_ == 0)
        return;
    int width = 0;
    for (int column = 0; column < frozenColumns_; ++column)
        width += columnWidth(column);
    const int titles = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    if (titles > 0)
        frozen_->horizontalHeader()->setFixedHeight(titles);
    // The frozen part sits inside the frame and covers the data rows plus the title row. Its
    // header height is matched to the main view's, so the rows line up.
    frozen_->setGeometry(frameWidth(), frameWidth(), width, viewport()->height() + titles);
}

void StringGrid::updateGeometries() {
    QTableView::updateGeometries();
    // Every geometry change of the main view moves the frozen part with it.
    placeFrozenPart();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozenPart();
}

void StringGrid::sectionMoved(int, int oldVisualIndex, int newVisualIndex) {
    // moveSection below emits sectionMoved again; the flag stops that from being handled a second
    // time.
    if (movingSection_)
        return;
    movingSection_ = true;
    // The header only moved the section on screen; the cells move with it, so that the pages
    // find a column's cells under its new number.
    std::vector<int> widths;
    for (int column = 0; column < columnCount(); ++column)
        widths.push_back(columnWidth(column));
    // The header is put back so that visual and logical order stay the same, the model moves the
    // column's cells, and the widths are reordered to follow: widths 30, 40, 50 moved from 0 to 2
    // become 40, 50, 30.
    horizontalHeader()->moveSection(newVisualIndex, oldVisualIndex);
    model_->moveGridColumn(oldVisualIndex, newVisualIndex);
    const int moved = widths[std::size_t(oldVisualIndex)];
    widths.erase(widths.begin() + oldVisualIndex);
    widths.insert(widths.begin() + newVisualIndex, moved);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, widths[std::size_t(column)]);
    movingSection_ = false;
    emit columnMoved(oldVisualIndex, newVisualIndex);
}

} // namespace grid
