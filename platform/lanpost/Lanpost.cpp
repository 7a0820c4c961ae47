/*
 * Forwards the lanpost free functions to one LanTransport that is created on first use and deleted
 * by a Qt post routine at application shutdown, so every call shares one registration and one set
 * of settings.
 */
#include "Lanpost.h"

#include "LanTransport.h"

#include <QCoreApplication>

namespace lanpost {

namespace {

// The pointer is returned by reference so that endTransport can both delete it and clear it.
LanTransport*& instance() {
    static LanTransport* transport = nullptr;
    return transport;
}

// The receiving thread must end while the application still exists.
void endTransport() {
    delete std::exchange(instance(), nullptr);
}

LanTransport& transport() {
    LanTransport*& transport = instance();
    if (!transport) {
        transport = new LanTransport;
        qAddPostRoutine(endTransport);
    }
    return *transport;
}

} // namespace

void configure(const LanpostSettings& settings) {
    transport().configure(settings);
}

bool Set_dll_handle(QObject* receiver, int udpPort, int messagingOption) {
    Q_UNUSED(messagingOption);
    return transport().registerReceiver(receiver, udpPort);
}

bool GB_message(const QString& text) {
    return transport().broadcast(text);
}

bool SD_message(const QString& address, int udpPort, const QString& text) {
    return transport().sendTo(address, udpPort, text);
}

QString lastError() {
    return transport().lastError();
}

} // namespace lanpost
