#pragma once

#include <QTableView>

namespace grid {

class StringGrid;

// The frozen columns of a string grid: a second view over the same cells and selection, laid
// over the grid's left edge, that scrolls up and down with it but never sideways. It takes no
// keyboard focus; presses, double clicks and edits go through the grid's rules.
class GridFrozenPart : public QTableView {
    Q_OBJECT
public:
    explicit GridFrozenPart(StringGrid* owner);

    bool editFromOwner(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }
    void baseMousePress(QMouseEvent* event) { QTableView::mousePressEvent(event); }
    void baseDoubleClick(QMouseEvent* event) { QTableView::mouseDoubleClickEvent(event); }
    bool editing() const { return state() == EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    StringGrid* owner_;
};

} // namespace grid
