/*
 * Draws the picker picture at its own fixed size. A press inside the picture is turned into an
 * emoticon number with EmoticonAt and posted to the messenger, and then the pop-up closes.
 */
#include "ordermgr/messenger/EmoticonPicker.h"

#include <QMouseEvent>
#include <QPainter>

#include "WindowMessages.h"
#include "ordermgr/messenger/ChatText.h"

namespace ordermgr {

EmoticonPicker::EmoticonPicker(const QPixmap& picture, QWidget* messenger)
    : QWidget(messenger, Qt::Popup | Qt::FramelessWindowHint), picture_(picture), messenger_(messenger) {
    setObjectName(QStringLiteral("TForm14"));
    setFixedSize(picture_.size());
}

void EmoticonPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void EmoticonPicker::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A press outside the picture is the pop-up closing.
    if (!rect().contains(point)) {
        QWidget::mousePressEvent(event);
        return;
    }
    pickAt(point.x(), point.y());
}

void EmoticonPicker::pickAt(int x, int y) {
    // The messenger may already be gone, leaving the QPointer null. Then nothing is posted, but
    // the picker still closes.
    if (messenger_)
        ui::postMessage(messenger_, ui::WM_MESSENGER_EVENT, EmoticonAt(x, y));
    close();
}

} // namespace ordermgr
