#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// Bytes a network printer on the loopback received from one connection, read until the sender
// closes it (the waits only bound a sender that never comes or never closes).
inline QByteArray receiveOne(QTcpServer& server) {
    if (!server.waitForNewConnection(30000))
        return "<no connection>";
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray bytes;
    while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(30000))
        bytes += socket->readAll();
    bytes += socket->readAll();
    delete socket;
    return bytes;
}
