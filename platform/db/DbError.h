#pragma once

#include <QString>
#include <QVariantMap>
#include <stdexcept>
#include <vector>

namespace db {

// A failure reported by the database client. It keeps the status vector's error codes, so that
// callers tell a duplicate key, an over-long text and a lost connection apart by code, never by
// the wording of the message.
class Error : public std::runtime_error {
public:
    Error(const QString& message, std::vector<long> codes = {}, int sqlCode = 0, QString statement = {});

    const QString& message() const { return message_; }
    const std::vector<long>& codes() const { return codes_; }
    int sqlCode() const { return sqlCode_; }
    // The SQL text that failed, when there was one.
    const QString& statement() const { return statement_; }
    // The values bound to the statement's named parameters (lower-case name → value), so that a
    // conflict can name the record the statement was at. Never logged or shown as they are.
    const QVariantMap& parameters() const { return parameters_; }
    void setParameters(QVariantMap parameters) { parameters_ = std::move(parameters); }
    bool hasCode(long code) const;

    bool isUniqueViolation() const;  // unique or primary key violated
    bool isStringTruncation() const; // a text longer than its column
    bool isConnectionLost() const;   // the server went away under an open attachment
    bool isLoginRefused() const;     // user name or password refused
    bool isLockConflict() const;     // another transaction holds the row (nowait)
    bool isConversionError() const;  // a text the server cannot read as the date or number wanted

private:
    QString message_;
    std::vector<long> codes_;
    int sqlCode_;
    QString statement_;
    QVariantMap parameters_;
};

// Raised by the statement layer for a mistake of the caller (unknown parameter, no current row).
class UsageError : public std::logic_error {
public:
    explicit UsageError(const QString& message) : std::logic_error(message.toStdString()) {}
};

// Builds an Error from a Firebird status vector (ISC_STATUS*), with the statement that failed.
Error errorFromStatus(const void* statusVector, const QString& statement = {});

} // namespace db
