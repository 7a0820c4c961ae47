#include "TerminationSignals.h"
#include "app/OrderApplication.h"
#include "app/OrderStartup.h"

// Termination signals are installed before the application object exists, and the name is set
// before the startup runs.
int main(int argc, char** argv) {
    TerminationSignals::install();
    ordermgr::OrderApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ordermgr"));
    return ordermgr::orderstartup::run();
}
