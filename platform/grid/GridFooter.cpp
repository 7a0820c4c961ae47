/*
 * Paints the footer strip of a DataGrid: a top rule, then each visible column's footer text in a
 * box the width of its header section, lined up with the grid's viewport. Frozen columns are
 * painted at fixed places over the scrolling ones.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>

#include "DataGrid.h"

namespace grid {

GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QHeaderView* header = grid_->horizontalHeader();
    // The viewport's x in the grid minus the footer's own x turns header positions into footer
    // coordinates.
    const int offset = grid_->viewport()->x() - x();
    // Frozen columns keep their place; the others scroll and pass under them.
    int frozenWidth = 0;
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (grid_->isFrozenColumn(i) && !grid_->isColumnHidden(i))
            frozenWidth += header->sectionSize(i);
    const auto paintCell = [&](int i, int left) {
        const DataGridColumn* column = grid_->column(i);
        if (grid_->isColumnHidden(i) || column->footer() == DataGridColumn::Footer::None)
            return;
        // Starts at y 1 so the top rule drawn above stays visible.
        const QRect cell(left, 1, header->sectionSize(i), height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        // Text footers sit on the left, every other footer kind on the right.
        const Qt::Alignment alignment =
            column->footer() == DataGridColumn::Footer::Text ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter), column->footerText());
    };
    // Scrolling columns are clipped to begin after the frozen width, so they pass under the frozen
    // part and not over it.
    painter.setClipRect(QRect(offset + frozenWidth, 1, width(), height()));
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (!grid_->isFrozenColumn(i))
            paintCell(i, offset + header->sectionViewportPosition(i));
    painter.setClipping(false);
    // Frozen columns use sectionPosition, which ignores the horizontal scroll, so they stay put.
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (grid_->isFrozenColumn(i))
            paintCell(i, offset + header->sectionPosition(i));
}

} // namespace grid
