// The windows the main window owns and keeps: made on first use, shown in front.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>

namespace ordermgr {

// The owner's one window of its kind, found by its object name among the owner's own children:
// made from the arguments on first use, then kept and reused, so that it keeps what its user
// left in it.
template <class Window, class... Arguments>
Window& ownedWindow(QWidget& owner, const QString& objectName, Arguments&&... arguments) {
    if (auto* window = owner.findChild<Window*>(objectName, Qt::FindDirectChildrenOnly))
        return *window;
    return *new Window(std::forward<Arguments>(arguments)...);
}

// Shows the window in front and active. A window already showing gets no second show event, so
// the reload its showing does (reload()) is run here.
template <class Window> Window& showInFront(Window& window) {
    if (window.isVisible())
        window.reload();
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

} // namespace ordermgr
