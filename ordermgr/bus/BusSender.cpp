/*
 * Builds and sends every outgoing bus text. text() forms the code prefix plus the payload marked
 * with the office tag, and signs an administrator's code first. broadcast and send hand the result
 * to the transport and record in lastError_ why nothing went out.
 */
#include "ordermgr/bus/BusSender.h"

#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusText.h"
#include "ordermgr/bus/BusTransport.h"

namespace ordermgr {

bool BusSender::text(int code, const QString& payload, QString* text) {
    if (!isAdministratorCode(code)) {
        *text = FormatMessageCode(code) + officeTag_.mark(payload);
        return true;
    }
    if (!authenticator_) {
        lastError_ = QStringLiteral("code %1 needs a signature and there is no authenticator").arg(code);
        return false;
    }
    // The signature covers the code, the payload and the user set by setUserId. The office tag
    // goes on the signed payload, not on the plain one.
    const std::optional<QString> signedPayload = authenticator_->sign(code, payload, userId_);
    if (!signedPayload) {
        lastError_ =
            QStringLiteral("code %1 could not be signed: %2").arg(code).arg(authenticator_->lastError());
        return false;
    }
    *text = FormatMessageCode(code) + officeTag_.mark(*signedPayload);
    return true;
}

bool BusSender::broadcast(int code, const QString& payload) {
    QString out;
    // When text() fails it has already set lastError_, so nothing more is written here.
    if (!text(code, payload, &out))
        return false;
    if (transport_.broadcast(out))
        return true;
    lastError_ = QStringLiteral("the broadcast of code %1 was refused").arg(code);
    return false;
}

bool BusSender::send(const QString& address, int code, const QString& payload) {
    QString out;
    if (!text(code, payload, &out))
        return false;
    if (transport_.send(address, out))
        return true;
    lastError_ = QStringLiteral("code %1 to %2 was refused").arg(code).arg(address);
    return false;
}

} // namespace ordermgr
