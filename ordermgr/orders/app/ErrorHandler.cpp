/*
 * Keeps a stack of error handlers: each new handler becomes current and remembers the one before
 * it, and its destructor puts that one back. report rethrows the exception to learn its type. A
 * std::exception goes to the current handler's ApplicationEvents1Exception, or to a plain box when
 * there is no handler, and any other exception gets a fixed text. The handler clears override
 * cursors, then chooses its message from the database error's kind.
 */
#include "app/ErrorHandler.h"

#include <QApplication>
#include <cstdlib>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "TDataModule7.h"

namespace ordermgr {

namespace {

ErrorHandler* currentHandler = nullptr;

} // namespace

ErrorHandler::ErrorHandler(TDataModule7* data)
    : data_(data), terminate_([] { std::_Exit(0); }), previous_(currentHandler) {
    currentHandler = this;
}

ErrorHandler::~ErrorHandler() {
    // A handler destroyed while a newer one is current leaves current as it is.
    if (currentHandler == this)
        currentHandler = previous_;
}

ErrorHandler* ErrorHandler::current() {
    return currentHandler;
}

void ErrorHandler::report(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (currentHandler)
            currentHandler->ApplicationEvents1Exception(e);
        else
            ui::error(errortext::messageOf(e));
    } catch (...) {
        ui::error(QStringLiteral("未知错误。"));
    }
}

void ErrorHandler::ApplicationEvents1Exception(const std::exception& error) {
    // Override cursors stack, so restoring until none is left removes every cursor the failing
    // code set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    auto* database = dynamic_cast<const db::Error*>(&error);
    if (database && database->isConnectionLost()) {
        ui::error(ConnectionLostText, ConnectionLostCaption);
        // Waiting for a server that went away would hang the end of the program.
        if (data_) {
            // The transaction is abandoned before the database it belongs to, and both are
            // abandoned before terminate_. By default terminate_ calls std::_Exit, so no
            // destructors run.
            data_->IBTransaction3.abandon();
            data_->IBDatabase3ord.abandon();
        }
        terminate_();
    } else if (database && database->isUniqueViolation()) {
        ui::information(DuplicateKeyText, QStringLiteral("提示"));
    } else if (database && database->isStringTruncation()) {
        ui::error(TextTooLongText + database->message());
    } else {
        ui::error(errortext::messageOf(error));
    }
}

} // namespace ordermgr
