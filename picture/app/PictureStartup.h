#pragma once

#include <memory>

namespace picture {

class CatalogueMainWindow;

namespace picturestartup {

// The start of the catalogue program up to the main window: without inf.ini only the set-up
// tool is started; otherwise the splash, the main window and its data module are made and the
// databases connected. Returns the main window ready to show, or null when the program ends.
std::unique_ptr<CatalogueMainWindow> start();

// Shows the main window as the program's start does: the active window, the password box taking
// the keys when a user is offered. A start-up notice shown before it keeps none of them.
void showMainWindow(CatalogueMainWindow& form);

// start(), then shows the main window and runs the message loop; the program's exit code.
// With OMRANE_REPORT_STARTUP=1 the moment the window is shown is written to the standard error.
int run();

} // namespace picturestartup

} // namespace picture
