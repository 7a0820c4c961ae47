// 订单流程管理 (the order program): its start.
#pragma once

#include <QString>
#include <memory>

namespace ordermgr {

class OrderProgram;

namespace orderstartup {

// The start of the order program up to the main window: the single-instance check (a later
// start asks the running copy to come back and ends), the order-reminder window, the login
// window shown modally. Returns the running program once a login went through, or null when
// the program ends (another copy runs, the login was left, the program had to end).
std::unique_ptr<OrderProgram> start();
// The same on another single-instance socket, for tests that run beside other copies.
std::unique_ptr<OrderProgram> start(const QString& instanceName);

// start(), then the message loop; the program's exit code. With OMRANE_REPORT_STARTUP=1 the
// moments the login and the main window show are written to the standard error.
int run();

} // namespace orderstartup

} // namespace ordermgr
