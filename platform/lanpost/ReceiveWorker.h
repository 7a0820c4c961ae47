#pragma once

#include "BusEndpoints.h"
#include "SeenDatagrams.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QUdpSocket;

namespace lanpost {

// A received bus text on its way to the registered window.
struct ReceivedText {
    int code = 0;
    QString text; // "<" + sender address + ">" + payload
    bool own = false;
};

// The sockets that hear the bus, on a thread of their own: datagrams are read as they arrive,
// whatever the window's thread is busy with, and handed on in batches.
class ReceiveWorker : public QObject {
public:
    using Deliver = std::function<void(QList<ReceivedText>)>;

    ReceiveWorker(quint64 ownRunId, Deliver deliver);

    // Binds the port on the endpoints' addresses, shared with other copies. Runs on the
    // worker's thread; false with the reason when an address cannot be bound.
    bool open(const BusEndpoints& endpoints, quint16 port, QString* error);
    void close();

private:
    bool bindSocket(const QHostAddress& address, quint16 port, QString* error);
    void readPending(QUdpSocket* socket);

    const quint64 ownRunId_;
    const Deliver deliver_;
    QList<QUdpSocket*> sockets_;
    SeenDatagrams seen_;
    QByteArray buffer_;
};

} // namespace lanpost
