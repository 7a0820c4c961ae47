#pragma once

#include "LanpostSettings.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

namespace lanpost {

// Where a copy listens and where its broadcasts go, worked out from its settings.
//
// Bound to every address (the default), one socket shares the port on all interfaces and a
// broadcast goes to the broadcast address of every IPv4 interface that is up. Bound to one
// address, the copy listens on that address for texts sent to it alone and shares the port on
// the broadcast address of the address's network for broadcasts; for a loopback address that is
// 127.255.255.255, which lets several copies on one machine run as distinct workstations.
struct BusEndpoints {
    // Null when bound to every address.
    QHostAddress unicastBind;
    // The shared socket that hears broadcasts: the network's broadcast address, or any.
    QHostAddress broadcastBind;
    // The sending socket's address, so that receivers see this copy's own address as sender.
    QHostAddress sendBind;
    // Named in the settings or given by the bound network; empty: the interfaces' addresses,
    // looked up at each broadcast.
    QList<QHostAddress> fixedBroadcastTargets;

    static std::optional<BusEndpoints> resolve(const LanpostSettings& settings, QString* error);

    // The broadcast addresses of the IPv4 interfaces that are up and running (loopback aside);
    // 127.255.255.255 on a machine without any, so that a copy still hears its own broadcast.
    static QList<QHostAddress> interfaceBroadcastTargets();

    QList<QHostAddress> broadcastTargets() const {
        return fixedBroadcastTargets.isEmpty() ? interfaceBroadcastTargets() : fixedBroadcastTargets;
    }
};

} // namespace lanpost
