/*
 * Passes bus texts to lanpost. A broadcast needs no port; a direct send uses the port set at
 * construction or by setUdpPort.
 */
#include "ordermgr/bus/LanpostTransport.h"

#include "Lanpost.h"

namespace ordermgr {

bool LanpostTransport::broadcast(const QString& text) {
    return lanpost::GB_message(text);
}

bool LanpostTransport::send(const QString& address, const QString& text) {
    return lanpost::SD_message(address, udpPort_, text);
}

} // namespace ordermgr
