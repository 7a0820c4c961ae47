#pragma once

class QWidget;

namespace ui {

// Marks the window maximised and gives it the free area of its screen first, so that it opens
// at the screen's size also where the desktop does not maximise windows (no window manager, a
// bare X server).
void maximise(QWidget* window);
// maximise, then show.
void showMaximised(QWidget* window);

} // namespace ui
