/*
 * Restarts one elapsed timer on each key, mouse, wheel, touch-begin and tablet-press event the
 * application delivers, so IdleMilliseconds() reads the time since the last such input.
 */
#include "picture/core/IdleClock.h"

#include <QCoreApplication>
#include <QEvent>

namespace picture {

IdleClock::IdleClock() {
    lastInput_.start();
    // Without an application object no filter is installed, and the clock restarts only through
    // touch().
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

IdleClock& IdleClock::instance() {
    // Made once and never deleted here, so the filter stays installed.
    static IdleClock* clock = new IdleClock;
    return *clock;
}

bool IdleClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        lastInput_.restart();
        break;
    default:
        break;
    }
    // The event is never consumed: the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace picture
