#pragma once

#include <QApplication>

namespace ordermgr {

// The application object of the order program. Qt does not carry an exception through its event
// loop, so every event is delivered inside a try block here, and what a handler throws goes to the
// program's error handler (ErrorHandler); the event counts as unhandled and the program goes on.
class OrderApplication : public QApplication {
    Q_OBJECT
public:
    OrderApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ordermgr
