#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

#include "DbError.h"

// Why the set-up could not be done, in words for the person or script that asked. When the
// database client refused, its error is kept so that callers can tell a refused login from an
// unreachable server.
class SetupError : public std::runtime_error {
public:
    explicit SetupError(const QString& message, std::optional<db::Error> cause = std::nullopt)
        : std::runtime_error(message.toStdString()), message_(message), cause_(std::move(cause)) {}

    const QString& message() const { return message_; }
    const std::optional<db::Error>& cause() const { return cause_; }

private:
    QString message_;
    std::optional<db::Error> cause_;
};
