/*
 * Routes exceptions to the newest live ErrorHandler: each constructor makes itself current and
 * remembers the one before it, and the destructor hands back only if it is still current. handle
 * resets the cursor and the buttons, then sorts db::Error by status. A lost connection loops
 * between a question and a reconnect.
 */
#include "app/ErrorHandler.h"

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"

#include <QApplication>
#include <cstdlib>

namespace picture {

namespace {

ErrorHandler* currentHandler = nullptr;

} // namespace

// std::_Exit ends the process at once, without running destructors or atexit handlers.
ErrorHandler::ErrorHandler(ErrorHost* host)
    : host_(host), terminate_([] { std::_Exit(1); }), previous_(currentHandler) {
    currentHandler = this;
}

ErrorHandler::~ErrorHandler() {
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
            currentHandler->handle(e);
        else
            ui::error(errortext::messageOf(e));
    } catch (...) {
        ui::error(QStringLiteral("未知错误。"));
    }
}

// Valid only inside a catch block, where the bare throw rethrows the exception being handled.
void ErrorHandler::handleCurrent() {
    try {
        throw;
    } catch (const std::exception& e) {
        handle(e);
    } catch (...) {
        ui::error(QStringLiteral("未知错误。"));
    }
}

void ErrorHandler::handle(const std::exception& error) {
    // Override cursors stack, so each restore pops one until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (host_)
        host_->restoreCommandButtons();

    auto* database = dynamic_cast<const db::Error*>(&error);
    if (database && database->isUniqueViolation()) {
        ui::beep();
        ui::warning(DuplicateKeyText);
    } else if (database && database->isConnectionLost()) {
        connectionLost();
    } else if (database && database->isStringTruncation()) {
        ui::error(TextTooLongText + database->message());
    } else {
        ui::error(errortext::messageOf(error));
    }
}

void ErrorHandler::connectionLost() {
    // A reconnect that fails with the connection lost again asks again; the user ends it with OK.
    for (;;) {
        // Any answer other than Cancel ends the program.
        if (ui::question(ConnectionLostText, {}, ui::Buttons::OkCancel, ui::Icon::Warning) !=
            ui::Button::Cancel) {
            if (host_)
                host_->abandonConnections();
            terminate_();
            return;
        }
        // With no host there is nothing to reconnect, so the question ends there.
        if (!host_)
            return;
        host_->setServerConnected(false);
        host_->abandonConnections();
        try {
            host_->connectDatabases();
            host_->setServerConnected(true);
            return;
        } catch (const db::Error& e) {
            // Another database error is reported through handle and stops the loop. A lost
            // connection again repeats the question.
            if (!e.isConnectionLost()) {
                handle(e);
                return;
            }
        }
    }
}

} // namespace picture
