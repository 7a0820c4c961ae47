/*
 * An application-wide event filter that, as each top-level widget is shown, turns application
 * modality into window modality when the widget has a parent and is not a popup. Constructing it
 * installs the filter, and destroying it removes the filter again.
 */
#include "ordermgr/messenger/OwnerModality.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ordermgr {

OwnerModality::OwnerModality(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

OwnerModality::~OwnerModality() {
    // qApp is null once the application object is gone, and this object may outlive it.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool OwnerModality::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes before the window reaches the screen, while its modality can still
    // change.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->windowModality() == Qt::ApplicationModal &&
            window->parentWidget() && window->windowType() != Qt::Popup) {
            window->setWindowModality(Qt::WindowModal);
            if (QWindow* handle = window->windowHandle())
                handle->setModality(Qt::WindowModal);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ordermgr
