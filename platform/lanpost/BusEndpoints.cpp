#include "BusEndpoints.h"

#include <QNetworkInterface>
#include <QRegularExpression>

namespace lanpost {

namespace {

// Used for a loopback bind address and as the last-resort send target.
const QHostAddress LoopbackBroadcast(QStringLiteral("127.255.255.255"));

std::optional<QHostAddress> parseIPv4(const QString& text) {
    QHostAddress address;
    // Surrounding spaces are trimmed; IPv6 text such as "::1" is refused.
    if (!address.setAddress(text.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return address;
}

// The broadcast address of the network that holds the address, when an interface has it.
std::optional<QHostAddress> networkBroadcast(const QHostAddress& address) {
    // Every 127.x address maps to the same loopback broadcast, whatever interfaces exist.
    if (address.isLoopback())
        return LoopbackBroadcast;
    // Interfaces are queried on each call; the first entry holding exactly this address decides.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip() == address && !entry.broadcast().isNull())
                return entry.broadcast();
    return std::nullopt;
}

} // namespace

std::optional<BusEndpoints> BusEndpoints::resolve(const LanpostSettings& settings, QString* error) {
    BusEndpoints endpoints;
    const QString bindText = settings.bindAddress.trimmed();
    // In both any-address cases unicastBind keeps its default value.
    if (bindText.isEmpty()) {
        endpoints.broadcastBind = QHostAddress(QHostAddress::AnyIPv4);
        endpoints.sendBind = QHostAddress(QHostAddress::AnyIPv4);
    } else {
        const std::optional<QHostAddress> address = parseIPv4(bindText);
        if (!address) {
            *error = QStringLiteral("[Lanpost] BindAddress \"%1\" is not an IPv4 address").arg(bindText);
            return std::nullopt;
        }
        if (*address == QHostAddress(QHostAddress::AnyIPv4)) {
            endpoints.broadcastBind = *address;
            endpoints.sendBind = *address;
        } else {
            const std::optional<QHostAddress> broadcast = networkBroadcast(*address);
            if (!broadcast) {
                *error = QStringLiteral("[Lanpost] BindAddress %1 is not the address of a network "
                                        "interface with broadcasts")
                             .arg(bindText);
                return std::nullopt;
            }
            endpoints.unicastBind = *address;
            endpoints.broadcastBind = *broadcast;
            endpoints.sendBind = *address;
            // This single target stands unless BroadcastAddresses lists its own.
            endpoints.fixedBroadcastTargets = {*broadcast};
        }
    }

    const QStringList targets =
        settings.broadcastAddresses.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    if (!targets.isEmpty()) {
        // A given list replaces the broadcast derived from BindAddress.
        endpoints.fixedBroadcastTargets.clear();
        for (const QString& text : targets) {
            const std::optional<QHostAddress> target = parseIPv4(text);
            if (!target) {
                *error =
                    QStringLiteral("[Lanpost] BroadcastAddresses: \"%1\" is not an IPv4 address").arg(text);
                // One bad entry fails the whole resolve; no partial list is returned.
                return std::nullopt;
            }
            if (!endpoints.fixedBroadcastTargets.contains(*target))
                endpoints.fixedBroadcastTargets.append(*target);
        }
    }
    return endpoints;
}

QList<QHostAddress> BusEndpoints::interfaceBroadcastTargets() {
    QList<QHostAddress> targets;
    const auto needed =
        QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        // An interface must be up, running and able to broadcast; loopback is skipped even when it
        // has all three flags.
        if ((interface.flags() & needed) != needed ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress broadcast = entry.broadcast();
            // Only IPv4 entries count, and a broadcast shared by two interfaces is listed once.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !broadcast.isNull() &&
                !targets.contains(broadcast))
                targets.append(broadcast);
        }
    }
    if (targets.isEmpty())
        targets.append(LoopbackBroadcast);
    return targets;
}

} // namespace lanpost
