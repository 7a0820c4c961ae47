#include "app/PictureApplication.h"
#include "app/PictureStartup.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    picture::PictureApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture"));
    return picture::picturestartup::run();
}
