#include "PictureApplication.h"
#include "PictureStartup.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    PictureApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture"));
    return picturestartup::run();
}
