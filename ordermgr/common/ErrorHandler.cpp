#include "ordermgr/common/ErrorHandler.h"

#include <cstdlib>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "ordermgr/core/OrderDataModule.h"

namespace ordermgr {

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
        ui::information(DuplicateKeyText, QStringLiteral("提示"));
    } else if (database->isStringTruncation()) {
        ui::error(TextTooLongText + database->message());
    } else {
        return false;
    }
    return true;
}

} // namespace ordermgr
