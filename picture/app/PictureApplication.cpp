/*
 * Delivers every event inside a try block; an exception from any handler goes to
 * ErrorHandler::report.
 */
#include "app/PictureApplication.h"

#include "app/ErrorHandler.h"

namespace picture {

PictureApplication::PictureApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PictureApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        picture::ErrorHandler::report(std::current_exception());
        // The event is reported as not handled.
        return false;
    }
}

} // namespace picture
