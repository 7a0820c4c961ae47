#pragma once

#include <QStringList>

namespace ordermgr {

class OrderDataModule;

// The lines of the order reminder: every order due in 1 to 14 days, of all salesmen.
QStringList OrderReminderLines(OrderDataModule& data);

} // namespace ordermgr
