/*
 * Delivers every event inside a try block and reports whatever escapes a handler, returning false
 * for that event.
 */
#include "app/OrderApplication.h"

#include "app/ErrorHandler.h"

namespace ordermgr {

OrderApplication::OrderApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrderApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::report(std::current_exception());
        return false;
    }
}

} // namespace ordermgr
