#pragma once

#include <QStringList>

namespace ordermgr {

class TDataModule7;

// The lines of the order reminder: every order due in 1 to 14 days, of all salesmen.
QStringList OrderReminderLines(TDataModule7& data);

} // namespace ordermgr
