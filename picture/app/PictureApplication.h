#pragma once

#include <QApplication>

namespace picture {

// The application object of the catalogue program. Qt does not carry an exception through its
// event loop, so every event is delivered inside a try block here, and what a handler throws is
// reported to the program's error handler (picture::ErrorHandler); the event counts as unhandled
// and the program goes on.
class PictureApplication : public QApplication {
    Q_OBJECT
public:
    PictureApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace picture
