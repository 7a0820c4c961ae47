#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace db {
class Dataset;
}

namespace reporthost {

// Every error the host does not handle where it arises ends here: a missing GUIGEYUNSUAN
// server function gets the version warning, anything else shows its own message.
void ShowUnhandledError(const QString& message);

// The message of a caught exception (the database's own text for a database error).
QString ExceptionMessage(const std::exception& error);

// Before a dataset of the report database is read: when the host could not connect at its
// start, the user is told so in words of his own, not by the engine's message about a closed
// connection.
void RequireConnection(db::Dataset& dataset);

// Runs the handler; an exception it throws goes to ShowUnhandledError. False then.
bool RunGuarded(const std::function<void()>& handler);

} // namespace reporthost
