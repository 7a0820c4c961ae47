#include "reporthost/ReportHostErrors.h"

#include "Boxes.h"
#include "DbError.h"

#include <QCoreApplication>

namespace reporthost {

void ShowUnhandledError(const QString& message) {
    if (message.contains(QStringLiteral("GUIGEYUNSUAN"))) {
        ui::warning(QStringLiteral(
            "数据库版本与当前软件版本不一致，GUIGEYUNSUAN函数不存在，请联系软件供应商修正此问题。"));
        return;
    }
    ui::error(message);
}

QString ExceptionMessage(const std::exception& error) {
    if (const auto* databaseError = dynamic_cast<const db::Error*>(&error))
        return databaseError->message();
    return QString::fromUtf8(error.what());
}

bool RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowUnhandledError(ExceptionMessage(error));
    }
    return false;
}

} // namespace reporthost
