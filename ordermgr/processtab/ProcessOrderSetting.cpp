#include "ordermgr/processtab/ProcessOrderSetting.h"

#include "Boxes.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/processtab/ProcessTabStore.h"

namespace ordermgr {

bool SaveProcessOrder(OrderDataModule& data, const QString& text, QWidget* parent) {
    if (text.contains(QStringLiteral("，"))) {
        ui::warning(QStringLiteral("不能用中文逗号“，”要用英文逗号“,”"), {}, parent);
        return false;
    }
    ProcessTabStore store(data.IBTransaction3, data.orderBook());
    if (!store.saveProcessOrder(text)) {
        ui::error(QStringLiteral("保存失败：") + store.lastError(), QStringLiteral("错误"), parent);
        return false;
    }
    ui::information(QStringLiteral("保存完成。"), {}, parent);
    return true;
}

} // namespace ordermgr
