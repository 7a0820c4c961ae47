#include "picture/common/ErrorHandler.h"

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"

#include <cstdlib>

namespace picture {

ErrorHandler::ErrorHandler(ErrorHost* host)
    : ui::ErrorReporter(errortext::messageOf, [] { std::_Exit(1); }), host_(host) {}

bool ErrorHandler::answer(const std::exception& error) {
    if (host_)
        host_->restoreCommandButtons();
    // The engine's own words for a closed connection ("invalid database handle") tell a user
    // nothing; every command fails that way until the connection is opened again.
    if (host_ && !host_->mainDatabaseOpen()) {
        // A standby connects again on its next tick; the menu entry is for a connection closed
        // by hand.
        ui::warning(host_->inStandby() ? StandbyReconnectingText : DisconnectedText);
        return true;
    }

    auto* database = dynamic_cast<const db::Error*>(&error);
    if (!database)
        return false;
    if (database->isUniqueViolation()) {
        ui::beep();
        ui::warning(DuplicateKeyText);
    } else if (database->isConnectionLost()) {
        connectionLost();
    } else if (database->isStringTruncation()) {
        // The engine's words and the statement are for the log; the user reads the program's own.
        qWarning("text too long: %s [%s]", qUtf8Printable(database->message()),
                 qUtf8Printable(database->statement()));
        ui::error(TextTooLongText);
    } else {
        return false;
    }
    return true;
}

void ErrorHandler::connectionLost() {
    // A reconnect that fails with the connection lost again asks again; the user ends it with OK.
    for (;;) {
        if (ui::question(ConnectionLostText, {}, ui::Buttons::OkCancel, ui::Icon::Warning) !=
            ui::Button::Cancel) {
            if (host_)
                host_->abandonConnections();
            terminate();
            return;
        }
        if (!host_)
            return;
        host_->setServerConnected(false);
        host_->abandonConnections();
        try {
            host_->connectDatabases();
            host_->setServerConnected(true);
            return;
        } catch (const db::Error& e) {
            if (!e.isConnectionLost()) {
                handle(e);
                return;
            }
        }
    }
}

} // namespace picture
