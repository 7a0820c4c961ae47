/*
 * Builds the order program up to its main window and then runs Qt's event loop; start() gives null
 * for each way the program ends before that.
 */
#include "ordermgr/app/OrderStartup.h"

#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/app/SingleInstance.h"
#include "ordermgr/app/StartupReport.h"
#include "ordermgr/login/LoginDialog.h"

#include "Boxes.h"

#include <QApplication>
#include <QTimer>

namespace ordermgr {

namespace orderstartup {

std::unique_ptr<OrderProgram> start() {
    return start(SingleInstance::defaultName());
}

std::unique_ptr<OrderProgram> start(const QString& instanceName) {
    auto program = std::make_unique<OrderProgram>();
    if (!program->claimInstance(instanceName))
        return nullptr;
    ui::setApplicationTitle(QStringLiteral("Velk SYSTEM"));
    if (startupreport::enabled())
        QTimer::singleShot(0, &program->loginWindow(), [] { startupreport::line("login window shown"); });
    if (!program->login())
        return nullptr;
    return program;
}

int run() {
    startupreport::start();
    std::unique_ptr<OrderProgram> program = start();
    // Another running copy or a left login is no failure, so the exit code is 0.
    if (!program)
        return 0;
    return QApplication::exec();
}

} // namespace orderstartup

} // namespace ordermgr
