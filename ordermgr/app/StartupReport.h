// 订单流程管理 (the order program): the timed report of its start.
#pragma once

// With OMRANE_REPORT_STARTUP=1 the program writes the moments of its start to the standard
// error ("ordermgr: <what> at <ms> ms after start"), for the start-up bench and the tests that
// run the program itself.
namespace ordermgr::startupreport {

bool enabled();
// Starts the clock the lines count from; the program's start.
void start();
void line(const char* what);

} // namespace ordermgr::startupreport
