/*
 * Installs termination handling, makes the reporting application with Chinese translations, names
 * it and hands over to the order start.
 */
#include "QtTranslations.h"
#include "ReportingApplication.h"
#include "TerminationSignals.h"
#include "ordermgr/app/OrderStartup.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    ui::ReportingApplication app(argc, argv);
    ui::installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("ordermgr"));
    return ordermgr::orderstartup::run();
}
