#pragma once

#include "BusEndpoints.h"
#include "SeenDatagrams.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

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
    ~ReceiveWorker() override;

    // Binds the port on the endpoints' addresses, shared with other copies; false with the
    // reason when an address cannot be bound. Runs before the worker moves to its thread, so the
    // registration does not wait for that thread to start: what arrives until watch() waits in
    // the sockets.
    bool open(const BusEndpoints& endpoints, quint16 port, QString* error);
    // Starts reading the bound sockets. Runs on the worker's thread.
    void watch();
    void close();

private:
    struct Socket {
        int descriptor = -1;
        QSocketNotifier* notifier = nullptr;
    };

    bool bindSocket(const QHostAddress& address, quint16 port, QString* error);
    void readPending(int descriptor);
    const QString& senderText(quint32 address);

    const quint64 ownRunId_;
    const Deliver deliver_;
    QList<Socket> sockets_;
    SeenDatagrams seen_;
    // Left unwritten until a datagram lands in it: its pages are not touched while the program
    // registers on the bus.
    std::unique_ptr<char[]> buffer_;
    // The last sender's address as text: a burst mostly comes from one copy.
    quint32 lastSender_ = 0;
    QString lastSenderText_;
};

} // namespace lanpost
