#include "LanTransport.h"

#include "BusDatagram.h"
#include "Gbk.h"
#include "IncomingText.h"
#include "ReceiveWorker.h"
#include "WindowMessages.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace lanpost {

namespace {

// Interfaces come and go (a cable, a wireless network); their broadcast addresses are looked up
// again when the last look is older than this.
constexpr qint64 InterfaceTargetsLifetimeMs = 5000;
// A full send queue is waited out this many times a millisecond before the text is refused.
constexpr int SendAttempts = 50;

// Texts the worker thread handed over that the window's thread has not yet taken. One delivery
// at a time waits in the window's queue; what arrives meanwhile joins it.
struct Inbox {
    QMutex mutex;
    QList<QList<ReceivedText>> batches;
    bool queued = false;
};

quint64 newRunId() {
    quint64 id = 0;
    while (id == 0)
        id = QRandomGenerator::system()->generate64();
    return id;
}

} // namespace

LanTransport::LanTransport() : runId_(newRunId()) {
    IncomingText::registerType();
}

LanTransport::~LanTransport() {
    release();
}

void LanTransport::configure(const LanpostSettings& settings) {
    settings_ = settings;
}

bool LanTransport::fail(const QString& error) {
    lastError_ = error;
    return false;
}

bool LanTransport::registerReceiver(QObject* receiver, int port) {
    release();
    if (!receiver)
        return true;
    if (port <= 0 || port > 65535)
        return fail(QStringLiteral("UDP port %1 is out of range").arg(port));
    QString error;
    std::optional<BusEndpoints> endpoints = BusEndpoints::resolve(settings_, &error);
    if (!endpoints)
        return fail(error);

    auto sendSocket = std::make_unique<QUdpSocket>();
    if (!sendSocket->bind(endpoints->sendBind, 0))
        return fail(QStringLiteral("cannot bind the sending socket to %1: %2")
                        .arg(endpoints->sendBind.toString(), sendSocket->errorString()));

    // The worker thread hands its batches to the relay, which lives on the receiver's thread;
    // the flag stops a batch that was already queued when the registration ends. A burst
    // queues one delivery, not one for each batch.
    auto delivering = std::make_shared<bool>(true);
    auto* relay = new QObject;
    QPointer<QObject> target(receiver);
    auto inbox = std::make_shared<Inbox>();
    auto deliverInbox = [delivering, target, inbox] {
        QList<QList<ReceivedText>> batches;
        {
            QMutexLocker lock(&inbox->mutex);
            batches = std::exchange(inbox->batches, {});
            inbox->queued = false;
        }
        for (const QList<ReceivedText>& batch : std::as_const(batches)) {
            for (const ReceivedText& received : batch) {
                if (!*delivering || !target)
                    return;
                ui::sendMessage(target, ui::WM_BUS_INCOMING, received.code,
                                QVariant::fromValue(IncomingText{received.text, received.own}));
            }
        }
    };
    auto deliver = [relay, inbox, deliverInbox](QList<ReceivedText> batch) {
        {
            QMutexLocker lock(&inbox->mutex);
            inbox->batches.append(std::move(batch));
            if (std::exchange(inbox->queued, true))
                return;
        }
        QMetaObject::invokeMethod(relay, deliverInbox, Qt::QueuedConnection);
    };

    auto* worker = new ReceiveWorker(runId_, deliver);
    if (!worker->open(*endpoints, quint16(port), &error)) {
        delete worker;
        delete relay;
        return fail(error);
    }
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("lanpost receiver"));
    worker->moveToThread(thread);
    thread->start();
    QMetaObject::invokeMethod(
        worker, [worker] { worker->watch(); }, Qt::QueuedConnection);

    thread_ = thread;
    worker_ = worker;
    relay_ = relay;
    delivering_ = std::move(delivering);
    sendSocket_ = std::move(sendSocket);
    datagram_.clear();
    lastTargetText_.clear();
    endpoints_ = std::move(endpoints);
    port_ = quint16(port);
    interfaceTargets_.clear();
    lastError_.clear();
    return true;
}

void LanTransport::release() {
    if (!thread_)
        return;
    *delivering_ = false;
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->close(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
    delete thread_;
    // The release may run inside a delivery of the relay's own.
    relay_->deleteLater();
    worker_ = nullptr;
    thread_ = nullptr;
    relay_ = nullptr;
    delivering_.reset();
    sendSocket_.reset();
    endpoints_.reset();
    port_ = 0;
}

bool LanTransport::broadcast(const QString& text) {
    if (!isRegistered())
        return fail(QStringLiteral("the bus is not registered"));
    if (!endpoints_->fixedBroadcastTargets.isEmpty())
        return send(text, endpoints_->fixedBroadcastTargets, port_);
    if (interfaceTargets_.isEmpty() || interfaceTargetsAge_.elapsed() > InterfaceTargetsLifetimeMs) {
        interfaceTargets_ = BusEndpoints::interfaceBroadcastTargets();
        interfaceTargetsAge_.start();
    }
    return send(text, interfaceTargets_, port_);
}

bool LanTransport::sendTo(const QString& address, int port, const QString& text) {
    if (!isRegistered())
        return fail(QStringLiteral("the bus is not registered"));
    if (address != lastTargetText_) {
        QHostAddress target;
        if (!target.setAddress(address.trimmed()) || target.protocol() != QAbstractSocket::IPv4Protocol)
            return fail(QStringLiteral("\"%1\" is not an IPv4 address").arg(address));
        lastTarget_ = target;
        lastTargetText_ = address;
    }
    if (port <= 0 || port > 65535)
        return fail(QStringLiteral("UDP port %1 is out of range").arg(port));
    return send(text, std::span(&lastTarget_, 1), quint16(port));
}

bool LanTransport::send(const QString& text, std::span<const QHostAddress> targets, quint16 port) {
    const QByteArray gbkText = gbk::encode(text);
    if (!BusDatagram::readCode(gbkText.constData(), gbkText.size()))
        return fail(QStringLiteral("not a bus text (\"$\" + code + \"$\" + payload): %1").arg(text.left(40)));
    if (gbkText.size() > BusDatagram::MaxTextSize)
        return fail(QStringLiteral("bus text of %1 bytes is longer than the %2 bytes of one datagram")
                        .arg(gbkText.size())
                        .arg(BusDatagram::MaxTextSize));
    // Kept between texts, so that a burst of texts needs no new memory for its datagrams.
    datagram_.resize(BusDatagram::HeaderSize + gbkText.size());
    BusDatagram::writeHeader(datagram_.data(), runId_, ++sequence_);
    memcpy(datagram_.data() + BusDatagram::HeaderSize, gbkText.constData(), size_t(gbkText.size()));

    // Straight to the bound socket: the system's send call is all a datagram needs.
    const int descriptor = int(sendSocket_->socketDescriptor());
    bool allSent = true;
    for (const QHostAddress& target : targets) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(target.toIPv4Address());
        ssize_t written = -1;
        int error = 0;
        for (int attempt = 0; attempt < SendAttempts; ++attempt) {
            written = ::sendto(descriptor, datagram_.constData(), size_t(datagram_.size()), MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address);
            error = errno;
            if (written >= 0 ||
                (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS && error != EINTR))
                break;
            QThread::msleep(1);
        }
        if (written != datagram_.size()) {
            lastError_ = QStringLiteral("cannot send to %1:%2: %3")
                             .arg(target.toString())
                             .arg(port)
                             .arg(written < 0 ? QString::fromLocal8Bit(std::strerror(error))
                                              : QStringLiteral("the datagram went out cut"));
            allSent = false;
        }
    }
    return allSent;
}

} // namespace lanpost
