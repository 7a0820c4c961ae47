// 保存工序排序 of 系统设置 (the settings tab).
#pragma once

#include <QString>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class OrderDataModule;

// How a save of the process order ended.
enum class ProcessOrderSave {
    Saved,
    NotSaved,  // refused (a full-width comma) or failed; the user was told
    ReadAgain, // stored elsewhere since it was loaded: nothing written, the user wants it shown
};

// "保存工序排序" of the settings tab: stores the process order (the names in production order,
// separated by ","), refusing the full-width comma, over the one the page loaded (loaded, empty
// when there was none), and says how it went.
ProcessOrderSave SaveProcessOrder(OrderDataModule& data, const QString& text, const QString& loaded,
                                  userprompts::UserPrompts& prompts);

} // namespace ordermgr
