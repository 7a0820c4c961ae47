// 保存工序排序 of 系统设置 (the settings tab).
#pragma once

#include <QString>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class OrderDataModule;

// "保存工序排序" of the settings tab: stores the process order (the names in production order,
// separated by ","), refusing the full-width comma, and says how it went. True when it was stored.
bool SaveProcessOrder(OrderDataModule& data, const QString& text, userprompts::UserPrompts& prompts);

} // namespace ordermgr
