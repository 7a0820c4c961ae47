/*
 * Gives the window the free area of its own screen, or of the primary screen when it has none, and
 * then sets the maximised state; showMaximised also shows it.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

void maximise(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void showMaximised(QWidget* window) {
    maximise(window);
    window->show();
}

} // namespace ui
