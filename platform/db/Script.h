#pragma once

#include <QString>
#include <QStringList>

#include "DbError.h"

namespace db {

class Transaction;

// A failing statement of a script: which one (from 1) and its text, with the database's error.
class ScriptError : public Error {
public:
    ScriptError(const Error& cause, int statementNumber, QString statementText);
    int statementNumber() const { return number_; }
    const QString& statementText() const { return text_; }

private:
    int number_;
    QString text_;
};

// Runs SQL scripts (IBScript): statements split at ";" outside quotes and comments, "SET TERM"
// changes the terminator for procedure bodies, "commit;" commits, and the run stops at the
// first failing statement. The transaction stays usable after a failure.
class Script {
public:
    explicit Script(Transaction& transaction) : transaction_(transaction) {}

    // Returns the number of statements run.
    int run(const QString& text);

    // The statements of a script, terminators removed, empty ones dropped.
    static QStringList split(const QString& text);

private:
    Transaction& transaction_;
};

} // namespace db
