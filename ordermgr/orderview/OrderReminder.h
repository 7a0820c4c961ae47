// 订单提醒 (the lines of the order reminder).
#pragma once

#include <QStringList>

#include "Transaction.h"

namespace ordermgr {

// The lines of the order reminder: every order due in 1 to 14 days, of all salesmen, read in the
// main transaction.
QStringList OrderReminderLines(db::Transaction& transaction);

} // namespace ordermgr
