#pragma once

#include "LanpostSettings.h"

#include <QString>

class QObject;

// The order program's bus transport, one per process. Call it from the thread of the window
// that receives.
//
//     lanpost::configure(settingsFromOmraneIni);
//     if (!lanpost::Set_dll_handle(messenger, udpPort, messagingOption)) ...
//     lanpost::GB_message("$2000$" + userId);
//
// Each received text reaches the window as WM_BUS_INCOMING (ui::WindowMessages): wParam the
// code, lParam an IncomingText whose text is "<" + sender address + ">" + payload.
namespace lanpost {

// Settings for the next Set_dll_handle.
void configure(const LanpostSettings& settings);

// Registers the receiving window and binds the UDP port, shared with the other copies of this
// machine; false when the port cannot be bound. With no window it releases the registration and
// nothing more is delivered. The messaging option has no meaning for this transport.
bool Set_dll_handle(QObject* receiver, int udpPort, int messagingOption);

// Broadcasts a bus text ("$" + code + "$" + payload) to every copy, this one included. False
// when not registered, when the text is no bus text or longer than one datagram, or when a
// network refused it.
bool GB_message(const QString& text);

// Sends a bus text to the one copy at the IPv4 address.
bool SD_message(const QString& address, int udpPort, const QString& text);

// Why the last call failed, for the developer.
QString lastError();

} // namespace lanpost
