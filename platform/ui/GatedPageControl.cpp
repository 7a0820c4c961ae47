/*
 * Routes every page change the user asks for through requestPage(), which asks the changing
 * handler before calling setCurrentIndex. Clicks, key presses and wheel events on the tab bar are
 * caught by an event filter, and key presses on the widget itself by keyPressEvent; both use
 * keyTarget to map a key to a page index.
 */
#include "GatedPageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace ui {

GatedPageControl::GatedPageControl(QWidget* parent) : QTabWidget(parent) {
    // Clicks on the tabs reach the tab bar, not the tab widget, so the filter sits on the tab bar.
    tabBar()->installEventFilter(this);
}

bool GatedPageControl::requestPage(int index) {
    if (index < 0 || index >= count())
        return false;
    // An out-of-range index fails, and staying on the current page needs no handler.
    if (index != currentIndex() && !mayChangeTo(index))
        return false;
    setCurrentIndex(index);
    return true;
}

bool GatedPageControl::mayChangeTo(int index) {
    // With no handler set, every change is allowed.
    return !changing_ || changing_(index);
}

int GatedPageControl::neighbour(int step) const {
    // Walks from the current page, skipping disabled and hidden tabs, and gives -1 when none lies
    // that way.
    for (int i = currentIndex() + step; i >= 0 && i < count(); i += step)
        if (isTabEnabled(i) && isTabVisible(i))
            return i;
    return -1;
}

int GatedPageControl::keyTarget(const QKeyEvent* event, bool onTabBar) const {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (control)
            return neighbour(shift ? -1 : 1) >= 0 ? neighbour(shift ? -1 : 1) : (shift ? count() - 1 : 0);
        break;
    case Qt::Key_Backtab:
        if (control)
            return neighbour(-1) >= 0 ? neighbour(-1) : count() - 1;
        break;
    case Qt::Key_PageDown:
        if (control)
            return neighbour(1);
        break;
    case Qt::Key_PageUp:
        if (control)
            return neighbour(-1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Arrows, Home and End change the page only on the tab bar, so they keep their meaning
        // inside the pages.
        if (onTabBar)
            return neighbour(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (onTabBar)
            return neighbour(1);
        break;
    case Qt::Key_Home:
        if (onTabBar)
            return 0;
        break;
    case Qt::Key_End:
        if (onTabBar)
            return count() - 1;
        break;
    default:
        break;
    }
    return -2; // not a page-changing key
}

void GatedPageControl::keyPressEvent(QKeyEvent* event) {
    const int target = keyTarget(event, false);
    if (target == -2) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    // The key is accepted even when it has no target, so the base class does not change the page
    // on its own.
    event->accept();
    if (target >= 0)
        requestPage(target);
}

bool GatedPageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabBar())
        return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int index = tabBar()->tabAt(mouse->position().toPoint());
        // Only a left click on another tab is taken; returning true stops the tab bar from
        // switching by itself.
        if (mouse->button() == Qt::LeftButton && index >= 0 && index != currentIndex()) {
            requestPage(index);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int target = keyTarget(key, true);
        if (target != -2) {
            if (target >= 0)
                requestPage(target);
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // Scrolling over the tabs would change the page past the gate; pages change by click or key.
        return true;
    default:
        break;
    }
    return QTabWidget::eventFilter(watched, event);
}

} // namespace ui
