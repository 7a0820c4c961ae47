#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// Bytes a network printer on the loopback received from one connection.
inline QByteArray receiveOne(QTcpServer& server) {
    if (!server.waitForNewConnection(5000))
        return "<no connection>";
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray bytes;
    while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(2000))
        bytes += socket->readAll();
    bytes += socket->readAll();
    delete socket;
    return bytes;
}
