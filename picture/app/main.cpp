/*
 * Starts the program: installs termination-signal handling, creates the reporting application with
 * Chinese translations, names it "picture" and returns the startup's exit code.
 */
#include "QtTranslations.h"
#include "ReportingApplication.h"
#include "TerminationSignals.h"
#include "picture/app/PictureStartup.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    ui::ReportingApplication app(argc, argv);
    ui::installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("picture"));
    return picture::picturestartup::run();
}
