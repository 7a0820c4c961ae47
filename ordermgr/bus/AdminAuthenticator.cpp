/*
 * Signs and checks administrator bus commands with the office key, using the main transaction for
 * the key, the server clock and the user table. Both sign and verify take the time from the
 * database server, so workstation clocks never enter the check. verify also keeps the macs it
 * accepted, so that a repeated command is refused.
 */
#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/bus/AdminSignature.h"

#include <exception>

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/UserTable.h"

namespace ordermgr {

AdminAuthenticator::AdminAuthenticator(db::Transaction& mainTransaction)
    : transaction_(mainTransaction), keys_(mainTransaction) {}

// The key is fetched once and kept; a failed fetch sets lastError_ and is tried again on the next
// call.
bool AdminAuthenticator::loadKey() {
    if (!key_.isEmpty())
        return true;
    try {
        key_ = keys_.key(OfficeKeyStore::busKeyName());
        return true;
    } catch (const std::exception& error) {
        lastError_ = QString::fromUtf8(error.what());
        return false;
    }
}

std::optional<OfficeTag> AdminAuthenticator::officeTag() {
    if (!loadKey())
        return std::nullopt;
    return OfficeTag::fromKey(key_);
}

QDateTime AdminAuthenticator::serverTime() {
    try {
        // Asks the database server for its current time.
        db::Statement statement(transaction_, "select current_timestamp from rdb$database");
        statement.execute();
        if (statement.next())
            return statement.value(0).toDateTime();
        lastError_ = QStringLiteral("current_timestamp gave no row");
    } catch (const std::exception& error) {
        lastError_ = QString::fromUtf8(error.what());
    }
    return {};
}

std::optional<QString> AdminAuthenticator::sign(int code, const QString& body, const QString& user) {
    const QDateTime now = serverTime();
    if (!now.isValid())
        return std::nullopt;
    return signAt(code, body, user, now);
}

std::optional<QString> AdminAuthenticator::signAt(int code, const QString& body, const QString& user,
                                                  const QDateTime& time) {
    if (!loadKey())
        return std::nullopt;
    return AdminSignature::sign(key_, code, body, user, time).write();
}

bool AdminAuthenticator::isAdministrator(const QString& user) {
    try {
        db::Statement statement(transaction_);
        const std::optional<UserTable::Row> row = UserTable(statement).find(user);
        // A user missing from the table, or one without 管理 on 系统设置, is no administrator.
        return row && row->rights.has(QStringLiteral("系统设置"), QStringLiteral("管理"));
    } catch (const std::exception& error) {
        lastError_ = QString::fromUtf8(error.what());
        return false;
    }
}

// Every failure here, the database's included, is a refusal: a text from the network never ends
// the program.
std::optional<AdminAuthenticator::Verified> AdminAuthenticator::verify(int code, const QString& payload) {
    // Cheap checks first: a text that is not signed with the office key costs no query.
    const std::optional<AdminSignature> signature = AdminSignature::read(payload);
    if (!signature || !loadKey() || !signature->matches(key_, code))
        return std::nullopt;
    const QDateTime signedAt = AdminSignature::timeOf(signature->time);
    const QDateTime now = serverTime();
    // The window runs both ways: for a command signed at 12:00:00.000, a check at 12:01:00.000
    // differs by 60000 ms and passes, while one at 12:01:00.001 is refused.
    if (!signedAt.isValid() || !now.isValid() || qAbs(signedAt.msecsTo(now)) > MaxAgeSeconds * 1000)
        return std::nullopt;

    // Entries more than twice the window from now are dropped; a signature that old would already
    // fail the time check above.
    for (auto it = seen_.begin(); it != seen_.end();)
        it = qAbs(it.value().msecsTo(now)) > 2 * MaxAgeSeconds * 1000 ? seen_.erase(it) : std::next(it);
    if (seen_.contains(signature->mac))
        return std::nullopt;
    if (!isAdministrator(signature->user))
        return std::nullopt;
    // The mac is recorded only after the administrator check, so a refused command leaves no
    // entry.
    seen_.insert(signature->mac, signedAt);
    return Verified{signature->body, signature->user};
}

} // namespace ordermgr
