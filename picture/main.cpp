#include <QApplication>

#include "PictureStartup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture"));
    return picturestartup::run();
}
