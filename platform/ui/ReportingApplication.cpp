/*
 * Catches whatever an event handler throws, hands it to ErrorReporter, and reports the event as
 * unhandled instead of letting the exception escape.
 */
#include "ReportingApplication.h"

#include "ErrorReporter.h"

namespace ui {

ReportingApplication::ReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ReportingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReporter::report(std::current_exception());
        return false;
    }
}

} // namespace ui
