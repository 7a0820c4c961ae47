/*
 * Draws a millimetre scale beside the designer canvas and turns a click on it into a guide
 * request. setOrigin puts the 0 mark at a canvas position and setScroll follows the canvas scroll
 * bar; both repaint, and paintEvent maps each millimetre through them to a widget position. A
 * press reports the clicked position in canvas coordinates through guideRequested.
 */
#include "DesignerRuler.h"

#include "PreparedReport.h"

#include <QMouseEvent>
#include <QPainter>

namespace report {

DesignerRuler::DesignerRuler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    // The thickness, 20 high or 24 wide, matches the 24 by 20 corner widget the designer places
    // where the two rulers meet.
    if (orientation == Qt::Horizontal)
        setFixedHeight(20);
    else
        setFixedWidth(24);
}

void DesignerRuler::setOrigin(double origin) {
    origin_ = origin;
    update();
}

void DesignerRuler::setScroll(int scroll) {
    scroll_ = scroll;
    update();
}

void DesignerRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf4, 0xf4, 0xf0));
    painter.setPen(Qt::darkGray);
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int thickness = horizontal ? height() : width();
    // Marks start at -100 mm so the scale can run left of or above the 0 mark. Marks before the
    // widget's start are skipped, and the loop stops at the first mark past its end.
    for (int mm = -100; mm < 2000; ++mm) {
        const double at = origin_ + PreparedReport::millimetresToUnits(mm) - scroll_;
        if (at < 0)
            continue;
        if (at > length)
            break;
        // A tick is half the thickness every centimetre, a third every 5 mm and a sixth otherwise:
        // on a 20-pixel ruler that is 10, 6 and 3 pixels.
        const int tick = mm % 10 == 0 ? thickness / 2 : mm % 5 == 0 ? thickness / 3 : thickness / 6;
        if (horizontal)
            painter.drawLine(QPointF(at, thickness - tick), QPointF(at, thickness));
        else
            painter.drawLine(QPointF(thickness - tick, at), QPointF(thickness, at));
        // Labels count centimetres, so mm 30 shows 3 and mm -10 shows -1; the 0 mark has no label.
        if (mm % 10 == 0 && mm != 0) {
            const QString label = QString::number(mm / 10);
            if (horizontal)
                painter.drawText(QPointF(at + 2, 9), label);
            else
                painter.drawText(QPointF(2, at + 10), label);
        }
    }
}

void DesignerRuler::mousePressEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    // The scroll offset is added but the origin is not, so the position is in canvas coordinates
    // rather than millimetres.
    emit guideRequested((orientation_ == Qt::Horizontal ? point.x() : point.y()) + scroll_);
}

} // namespace report
