/*
 * Turns exceptions into boxes for the user. RunGuarded catches any std::exception from its
 * handler. ExceptionMessage prefers a db::Error's own message to what(), and ShowUnhandledError
 * picks its box from that text. RequireConnection throws before a read on a closed attachment, so
 * that case reaches the user through the same path.
 */
#include "reporthost/ReportHostErrors.h"

#include "Attachment.h"
#include "Boxes.h"
#include "Dataset.h"
#include "DbError.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <stdexcept>

namespace reporthost {

void ShowUnhandledError(const QString& message) {
    // Matching only on the function's name in the text, so any error that mentions it gets the
    // version warning.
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

void RequireConnection(db::Dataset& dataset) {
    if (dataset.transaction().attachment().isOpen())
        return;
    throw std::runtime_error(QStringLiteral("没有连接到报表数据库，无法读取报表的数据。\n"
                                            "请检查 inf.ini 中的数据库设置和数据库服务器，然后重新打开报表。")
                                 .toStdString());
}

// Only std::exception is caught; anything else leaves the handler uncaught.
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
