#include "PictureApplication.h"

#include "ErrorHandler.h"

PictureApplication::PictureApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PictureApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        picture::ErrorHandler::report(std::current_exception());
        return false;
    }
}
