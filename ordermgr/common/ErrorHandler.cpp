#include "ordermgr/common/ErrorHandler.h"

#include <QRegularExpression>
#include <cstdlib>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "ordermgr/core/OrderDataModule.h"

namespace ordermgr {

namespace {

// What an over-long text's error tells of its column: the name and room when the record layer
// named them, else the limit the server gave; empty when neither is said.
QString truncationDetail(const QString& message) {
    static const QRegularExpression named(QStringLiteral("where (\\S+) has room for (\\d+)"));
    static const QRegularExpression expected(QStringLiteral("expected length (\\d+)"));
    if (const QRegularExpressionMatch match = named.match(message); match.hasMatch())
        return QStringLiteral("（字段%1最多%2个字符）").arg(match.captured(1), match.captured(2));
    if (const QRegularExpressionMatch match = expected.match(message); match.hasMatch())
        return QStringLiteral("（该项目最多%1个字符）").arg(match.captured(1));
    return {};
}

} // namespace

ErrorHandler::ErrorHandler(OrderDataModule* data)
    : ui::ErrorReporter(errortext::messageOf, [] { std::_Exit(0); }), data_(data) {}

bool ErrorHandler::answer(const std::exception& error) {
    auto* database = dynamic_cast<const db::Error*>(&error);
    if (!database)
        return false;
    if (database->isConnectionLost()) {
        ui::error(ConnectionLostText, ConnectionLostCaption);
        // Waiting for a server that went away would hang the end of the program.
        if (data_) {
            data_->IBTransaction3.abandon();
            data_->IBDatabase3ord.abandon();
        }
        terminate();
    } else if (database->isUniqueViolation()) {
        ui::warning(DuplicateKeyText, QStringLiteral("提示"));
    } else if (database->isStringTruncation()) {
        // The server's own words and the statement go to the log; the user reads which column
        // and how much it holds.
        qWarning("text too long: %s [%s]", qUtf8Printable(database->message()),
                 qUtf8Printable(database->statement()));
        ui::error(TextTooLongText.trimmed() + truncationDetail(database->message()));
    } else {
        return false;
    }
    return true;
}

} // namespace ordermgr
