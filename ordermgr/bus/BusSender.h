#pragma once

#include <QString>

#include "ordermgr/bus/OfficeTag.h"

namespace ordermgr {

class AdminAuthenticator;
class BusTransport;

// The one way bus texts leave this copy: FormatMessageCode(code) + the payload marked with the
// office tag, broadcast or sent to one address. An administrator's code is signed for the
// logged-in user first; when it cannot be signed nothing is sent.
//
//     sender.broadcast(BUS_ONLINE, data.CurrentUserId());
//     sender.send(address, BUS_REMOTE_CLOSE, QStringLiteral("没有说明。"));
class BusSender {
public:
    BusSender(BusTransport& transport, AdminAuthenticator* authenticator = nullptr)
        : transport_(transport), authenticator_(authenticator) {}

    // The user whose name signs the administrator's codes.
    void setUserId(const QString& userId) { userId_ = userId; }
    const QString& userId() const { return userId_; }

    // The office whose copies hear these texts; the receive path takes only texts of it.
    void setOfficeTag(const OfficeTag& tag) { officeTag_ = tag; }
    const OfficeTag& officeTag() const { return officeTag_; }

    bool broadcast(int code, const QString& payload = {});
    bool send(const QString& address, int code, const QString& payload = {});

    // Why the last call sent nothing, for the developer.
    QString lastError() const { return lastError_; }

private:
    bool text(int code, const QString& payload, QString* text);

    BusTransport& transport_;
    AdminAuthenticator* authenticator_;
    QString userId_;
    OfficeTag officeTag_;
    QString lastError_;
};

} // namespace ordermgr
