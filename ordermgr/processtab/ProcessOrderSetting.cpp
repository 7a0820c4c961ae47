/*
 * Saves the process order typed on the settings tab and returns how the save ended, having already
 * told the user.
 */
#include "ordermgr/processtab/ProcessOrderSetting.h"

#include "RecordConflictPrompt.h"
#include "UserPrompts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/processtab/ProcessTabStore.h"

namespace ordermgr {

ProcessOrderSave SaveProcessOrder(OrderDataModule& data, const QString& text, const QString& loaded,
                                  userprompts::UserPrompts& prompts) {
    // The full-width comma is refused before any database work, since the list is split on ","
    // elsewhere.
    if (text.contains(QStringLiteral("，"))) {
        prompts.warning(QStringLiteral("不能用中文逗号“，”要用英文逗号“,”"));
        return ProcessOrderSave::NotSaved;
    }
    // The store works in IBTransaction3 together with the order book.
    ProcessTabStore store(data.IBTransaction3, data.orderBook());
    try {
        // A false return carries its reason in lastError.
        if (!store.saveProcessOrder(text, loaded)) {
            prompts.error(QStringLiteral("保存失败：") + store.lastError(), QStringLiteral("错误"));
            return ProcessOrderSave::NotSaved;
        }
    } catch (const db::RecordConflict& conflict) {
        // A conflict means the text was stored elsewhere since it was loaded. ReadAgain is
        // returned only when the user's answer to the conflict prompt asks for it.
        return userprompts::answerRecordConflict(prompts, conflict, QStringLiteral("保存失败"))
                   ? ProcessOrderSave::ReadAgain
                   : ProcessOrderSave::NotSaved;
    }
    prompts.information(QStringLiteral("保存完成。"));
    return ProcessOrderSave::Saved;
}

} // namespace ordermgr
