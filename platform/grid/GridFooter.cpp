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
    const int offset = grid_->viewport()->x() - x();
    for (int i = 0; i < grid_->columnCount(); ++i) {
        const DataGridColumn* column = grid_->column(i);
        if (grid_->isColumnHidden(i) || column->footer() == DataGridColumn::Footer::None)
            continue;
        const QRect cell(offset + header->sectionViewportPosition(i), 1, header->sectionSize(i),
                         height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment alignment =
            column->footer() == DataGridColumn::Footer::Text ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter), column->footerText());
    }
}

} // namespace grid
