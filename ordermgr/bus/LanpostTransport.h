#pragma once

#include "ordermgr/bus/BusTransport.h"

namespace ordermgr {

// Bus texts through the registered LAN transport (GB_message, SD_message on the UDP port).
class LanpostTransport : public BusTransport {
public:
    explicit LanpostTransport(int udpPort) : udpPort_(udpPort) {}

    void setUdpPort(int udpPort) { udpPort_ = udpPort; }
    bool broadcast(const QString& text) override;
    bool send(const QString& address, const QString& text) override;

private:
    int udpPort_;
};

} // namespace ordermgr
