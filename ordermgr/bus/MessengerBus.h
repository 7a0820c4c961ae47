#pragma once

#include <QString>

#include "ordermgr/bus/BusDispatcher.h"

namespace lanpost {
struct IncomingText;
}

class QObject;

namespace ordermgr {

class AdminAuthenticator;
class BusHost;
class BusSender;
class MessengerView;
class OnlineList;
struct SystemSettings;

// The receive path of the bus inside the messenger window: every text the transport delivers
// (WM_BUS_INCOMING) is split into sender and payload and acted on by code; chat and the
// administrator's chat switches at once, the 2000 .. 2999 codes one message later through a copy
// posted to the window itself (WM_BUS_DISPATCH). It keeps the online list, the own address and
// the messenger flags.
//
// Only texts marked with the sender's office tag are read (OfficeTag). The own address is learnt
// only from a text the transport marks as this copy's own echo; texts from it, and own echoes,
// are dropped. The same user at another address is another workstation. The administrator's codes count only
// when AdminAuthenticator finds them authentic.
class MessengerBus {
public:
    // The switches the administrator sets: public chat, private chat, file sending.
    struct Flags {
        bool publicChat = false;
        bool privateChat = false;
        bool fileTransfer = false;
    };

    MessengerBus(BusHost& host, MessengerView& view, OnlineList& online, BusSender& sender,
                 AdminAuthenticator& authenticator);

    // Handles WM_BUS_INCOMING and WM_BUS_DISPATCH for the window the transport delivers to.
    void attach(QObject* window);

    void WMBusIncoming(int code, const lanpost::IncomingText& received);
    void WMBusDispatch(int code, const lanpost::IncomingText& copy);

    // The name of the online entry with the address; "未知用户" when there is none, and that
    // address is asked who it is (2003).
    QString LookupOnlineName(const QString& address);
    void RemoveOnlineUser(const QString& address);
    void SetOwnAddress(const QString& address) { ownAddress_ = address; }
    const QString& ownAddress() const { return ownAddress_; }

    // The flags of the settings rows 1112 .. 1114, at login.
    void loadFlags(const SystemSettings& settings);
    const Flags& flags() const { return flags_; }

    BusDispatcher& dispatcher() { return dispatcher_; }

private:
    // Whether a text from the address (own marks the transport's own echo) is dropped unread.
    bool fromSelf(const QString& address, bool own) const;
    void administratorSwitch(int code, const QString& address, const QString& payload);
    void administratorCommand(int code, const QString& address, const QString& payload);

    BusHost& host_;
    MessengerView& view_;
    OnlineList& online_;
    BusSender& sender_;
    AdminAuthenticator& authenticator_;
    BusDispatcher dispatcher_;
    QObject* window_ = nullptr;
    QString ownAddress_;
    Flags flags_;
};

} // namespace ordermgr
