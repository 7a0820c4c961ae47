/*
 * A QTableView subclass that hands mouse presses, double clicks and hints to its StringGrid owner
 * and asks the owner before a user starts an edit.
 */
#include "GridFrozenPart.h"

#include <QHeaderView>

#include "StringGrid.h"

namespace grid {

GridFrozenPart::GridFrozenPart(StringGrid* owner) : QTableView(owner), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(owner->verticalScrollMode());
}

void GridFrozenPart::mousePressEvent(QMouseEvent* event) {
    owner_->pressIn(this, event);
}

void GridFrozenPart::mouseDoubleClickEvent(QMouseEvent* event) {
    owner_->doubleClickIn(this, event);
}

bool GridFrozenPart::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Programmatic edits (NoEditTriggers, AllEditTriggers) pass; edits started by the user also
    // need the owner's mayEdit.
    if (trigger != NoEditTriggers && trigger != AllEditTriggers && !owner_->mayEdit(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

void GridFrozenPart::paintEvent(QPaintEvent* event) {
    // Merged spans are applied before each paint, so the frozen view draws them as the grid does.
    owner_->applyMerges();
    QTableView::paintEvent(event);
}

bool GridFrozenPart::viewportEvent(QEvent* event) {
    // A hint the owner handles consumes the event.
    if (owner_->showHint(event, viewport()))
        return true;
    return QTableView::viewportEvent(event);
}

} // namespace grid
