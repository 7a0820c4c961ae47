#include "ReceiveWorker.h"

#include "BusDatagram.h"

#include <QUdpSocket>
#include <QVariant>

namespace lanpost {

namespace {

// Room for a burst of texts while the window's thread catches up; the system caps it at its
// own maximum.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;
// Texts handed on at once, so that a long burst reaches the window while it still arrives.
constexpr int BatchSize = 256;

} // namespace

ReceiveWorker::ReceiveWorker(quint64 ownRunId, Deliver deliver)
    : ownRunId_(ownRunId), deliver_(std::move(deliver)),
      // Larger than any IPv4 datagram, so that an oversized one is seen whole and refused.
      buffer_(65536, '\0') {}

bool ReceiveWorker::open(const BusEndpoints& endpoints, quint16 port, QString* error) {
    if (!endpoints.unicastBind.isNull() && !bindSocket(endpoints.unicastBind, port, error))
        return false;
    if (!bindSocket(endpoints.broadcastBind, port, error)) {
        close();
        return false;
    }
    return true;
}

bool ReceiveWorker::bindSocket(const QHostAddress& address, quint16 port, QString* error) {
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = QStringLiteral("cannot bind UDP %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(socket->errorString());
        delete socket;
        return false;
    }
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(ReceiveBufferBytes));
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readPending(socket); });
    sockets_.append(socket);
    return true;
}

void ReceiveWorker::close() {
    qDeleteAll(sockets_);
    sockets_.clear();
}

void ReceiveWorker::readPending(QUdpSocket* socket) {
    QList<ReceivedText> batch;
    while (socket->hasPendingDatagrams()) {
        QHostAddress sender;
        const qint64 size = socket->readDatagram(buffer_.data(), buffer_.size(), &sender);
        if (size < 0)
            break;
        const std::optional<BusDatagram> datagram = BusDatagram::read(buffer_.constData(), size);
        if (!datagram || !seen_.firstArrival(datagram->runId, datagram->sequence))
            continue;
        bool isIPv4 = false;
        const QHostAddress address(sender.toIPv4Address(&isIPv4));
        const QString senderText = isIPv4 ? address.toString() : sender.toString();
        batch.append(
            {datagram->code, '<' + senderText + '>' + datagram->payload, datagram->runId == ownRunId_});
        if (batch.size() >= BatchSize)
            deliver_(std::exchange(batch, {}));
    }
    if (!batch.isEmpty())
        deliver_(std::move(batch));
}

} // namespace lanpost
