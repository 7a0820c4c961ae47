#pragma once

#include <QString>

namespace lanpost {

// The transport's settings, section [Lanpost] of the workstation's omrane.ini. The caller reads
// them (this library does not read the workstation's files) and hands them to lanpost::configure.
struct LanpostSettings {
    static QString section() { return QStringLiteral("Lanpost"); }

    // BindAddress: the IPv4 address whose port the copy binds; empty for every address.
    QString bindAddress;
    // BroadcastAddresses: the addresses a broadcast goes to, separated by commas, semicolons or
    // blanks; empty for the broadcast address of every interface that is up.
    QString broadcastAddresses;
};

} // namespace lanpost
