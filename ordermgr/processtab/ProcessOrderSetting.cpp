#include "ordermgr/processtab/ProcessOrderSetting.h"

#include "UserPrompts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/processtab/ProcessTabStore.h"

namespace ordermgr {

bool SaveProcessOrder(OrderDataModule& data, const QString& text, userprompts::UserPrompts& prompts) {
    if (text.contains(QStringLiteral("，"))) {
        prompts.warning(QStringLiteral("不能用中文逗号“，”要用英文逗号“,”"));
        return false;
    }
    ProcessTabStore store(data.IBTransaction3, data.orderBook());
    if (!store.saveProcessOrder(text)) {
        prompts.error(QStringLiteral("保存失败：") + store.lastError(), QStringLiteral("错误"));
        return false;
    }
    prompts.information(QStringLiteral("保存完成。"));
    return true;
}

} // namespace ordermgr
