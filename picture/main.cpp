#include "PictureApplication.h"
#include "PictureStartup.h"

int main(int argc, char** argv) {
    PictureApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture"));
    return picturestartup::run();
}
