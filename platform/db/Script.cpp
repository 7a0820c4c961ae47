/*
 * Splits a script into statements and runs them in order on one transaction. split() walks the
 * text with sqlSpanAt() so that quoted text is kept whole and comments are dropped, cuts at the
 * current terminator, and turns "SET TERM" lines into a new terminator. run() treats commit and
 * rollback as transaction calls and sends every other statement through executeImmediate().
 */
#include "Script.h"

#include <QRegularExpression>

#include "SqlParameters.h"
#include "Statement.h"
#include "Transaction.h"

namespace db {

// The message leads with the statement's position, as in "statement 3 failed: ..."; the cause's
// codes and SQL code carry over unchanged.
ScriptError::ScriptError(const Error& cause, int statementNumber, QString statementText)
    : Error(QString("statement %1 failed: %2").arg(statementNumber).arg(cause.message()), cause.codes(),
            cause.sqlCode(), statementText),
      number_(statementNumber), text_(std::move(statementText)) {}

QStringList Script::split(const QString& text) {
    static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = ";";
    QString current;
    const int n = int(text.size());
    // Trims and empties the pending text; a "SET TERM x" statement only sets the terminator and is
    // not returned.
    auto flush = [&] {
        QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << statement;
    };
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        int end = 0;
        const SqlSpan span = sqlSpanAt(text, i, &end);
        // Quotes and comments are checked before the terminator, so a ";" inside 'a;b' never
        // splits a statement.
        if (span == SqlSpan::Quoted) {
            current += text.mid(i, end - i);
            i = end;
        } else if (span == SqlSpan::Comment) {
            i = end;
        } else if (text.mid(i, terminator.size()) == terminator) {
            flush();
            i += int(terminator.size());
        } else if (terminator != ";" && c == ';' && setTerm.match(current).hasMatch()) {
            // "SET TERM ; ^" ends with the old terminator, written as ";" by habit too.
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    // A last statement without a terminator is still returned.
    flush();
    return statements;
}

int Script::run(const QString& text) {
    const QStringList statements = split(text);
    int number = 0;
    for (const QString& statement : statements) {
        ++number;
        QString word = statement.simplified().toLower();
        // Terminators are already gone, so "Commit  Work;" arrives as "commit work".
        try {
            if (word == "commit" || word == "commit work") {
                transaction_.commit();
            } else if (word == "rollback" || word == "rollback work") {
                transaction_.rollback();
            } else {
                Statement::executeImmediate(transaction_, statement);
            }
        } catch (const Error& error) {
            throw ScriptError(error, number, statement);
        }
    }
    // Only reached when every statement ran, so this equals the number of statements split.
    return number;
}

} // namespace db
