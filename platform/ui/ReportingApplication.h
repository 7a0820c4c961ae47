#pragma once

#include <QApplication>

namespace ui {

// The application object of a program. Qt does not carry an exception through its event loop, so
// every event is delivered inside a try block here, and what a handler throws goes to the current
// ErrorReporter; the event counts as unhandled and the program goes on.
class ReportingApplication : public QApplication {
    Q_OBJECT
public:
    ReportingApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
