#pragma once

#include <QByteArray>
#include <QString>

// Sends a print job's bytes, unchanged, to the target a setting names:
// - "host:port" (a name or address without "/", a colon and a port number): a network printer
//   that takes raw bytes on that port;
// - anything else: the path of a printer device (a port such as /dev/lp0, or a named pipe a
//   spooler reads). A path that is not there or is no device is refused, never created.
namespace rawprint {

struct NetworkTarget {
    QString host;
    quint16 port = 0;
};

// The host and port when the target names a network printer.
bool parseNetworkTarget(const QString& target, NetworkTarget* out);

// Writes the bytes to the target. Waits at most timeoutMs for a network printer to accept the
// connection and to take the bytes. Returns false with a message naming the target in *error.
bool send(const QString& target, const QByteArray& bytes, QString* error = nullptr,
          int timeoutMs = 5000);

} // namespace rawprint
