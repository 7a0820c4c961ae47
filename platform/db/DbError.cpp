#include "DbError.h"

#include <ibase.h>

#include <QStringDecoder>

#include "Gbk.h"

namespace db {

Error::Error(const QString& message, std::vector<long> codes, int sqlCode, QString statement)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)),
      sqlCode_(sqlCode), statement_(std::move(statement)) {}

bool Error::hasCode(long code) const {
    for (long c : codes_)
        if (c == code)
            return true;
    return false;
}

bool Error::isUniqueViolation() const {
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool Error::isStringTruncation() const {
    return hasCode(isc_string_truncation);
}

bool Error::isConnectionLost() const {
    return hasCode(isc_network_error) || hasCode(isc_net_read_err) || hasCode(isc_net_write_err) ||
           hasCode(isc_lost_db_connection) || hasCode(isc_conn_lost) || hasCode(isc_shutdown) ||
           hasCode(isc_att_shutdown) || hasCode(isc_net_connect_err);
}

bool Error::isLoginRefused() const {
    return hasCode(isc_login);
}

bool Error::isConversionError() const {
    return hasCode(isc_convert_error) || hasCode(isc_arith_except);
}

bool Error::isLockConflict() const {
    // A select "with lock" that meets another transaction's uncommitted change reports a read
    // conflict: the same wait for the other workstation as an update's.
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_read_conflict);
}

Error errorFromStatus(const void* statusVector, const QString& statement) {
    const ISC_STATUS* status = static_cast<const ISC_STATUS*>(statusVector);
    std::vector<long> codes;
    // Walk the vector for every error code (isc_arg_gds entries), not only the first.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) {
            codes.push_back(long(*p++));
        } else if (kind == isc_arg_cstring) {
            p += 2;
        } else {
            ++p;
        }
    }
    QByteArray text;
    const ISC_STATUS* cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += "\n";
        text += buffer;
    }
    int sqlCode = int(isc_sqlcode(status));
    // File names come back as UTF-8 (the parameter block says so), texts of the database in the
    // connection's GBK; a text that is not valid UTF-8 is GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString message = utf8.decode(text);
    if (utf8.hasError())
        message = gbk::decode(text);
    if (!statement.isEmpty())
        message += "\n[" + statement.left(400) + "]";
    return Error(message, std::move(codes), sqlCode, statement);
}

} // namespace db
