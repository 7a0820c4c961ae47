#include "app/OrderStartup.h"

#include "app/OrderProgram.h"
#include "app/SingleInstance.h"
#include "app/StartupReport.h"
#include "login/LoginDialog.h"

#include <QApplication>
#include <QTimer>

namespace ordermgr {

namespace orderstartup {

// The program is started under the default single-instance name.
std::unique_ptr<OrderProgram> start() {
    return start(SingleInstance::defaultName());
}

std::unique_ptr<OrderProgram> start(const QString& instanceName) {
    auto program = std::make_unique<OrderProgram>();
    // Returns null when claimInstance refuses the name, before any window or login is shown.
    if (!program->claimInstance(instanceName))
        return nullptr;
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velk SYSTEM"));
    if (startupreport::enabled())
        QTimer::singleShot(0, &program->loginWindow(), [] { startupreport::line("login window shown"); });
    if (!program->login())
        return nullptr;
    return program;
}

int run() {
    startupreport::start();
    std::unique_ptr<OrderProgram> program = start();
    // With no program, the event loop is never entered and the process ends with 0. Otherwise the
    // program object lives until exec returns.
    if (!program)
        return 0;
    return QApplication::exec();
}

} // namespace orderstartup

} // namespace ordermgr
