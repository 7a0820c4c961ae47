#include "LanTransport.h"

#include "BusDatagram.h"
#include "Gbk.h"
#include "IncomingText.h"
#include "ReceiveWorker.h"
#include "WindowMessages.h"

#include <QRandomGenerator>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

namespace lanpost {

namespace {

// Interfaces come and go (a cable, a wireless network); their broadcast addresses are looked up
// again when the last look is older than this.
constexpr qint64 InterfaceTargetsLifetimeMs = 5000;
// A full send queue is waited out this many times a millisecond before the text is refused.
constexpr int SendAttempts = 50;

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
    // the flag stops a batch that was already queued when the registration ends.
    auto delivering = std::make_shared<bool>(true);
    auto* relay = new QObject;
    QPointer<QObject> target(receiver);
    auto deliver = [relay, delivering, target](QList<ReceivedText> batch) {
        QMetaObject::invokeMethod(
            relay,
            [delivering, target, batch = std::move(batch)] {
                for (const ReceivedText& received : batch) {
                    if (!*delivering || !target)
                        return;
                    ui::sendMessage(target, ui::WM_BUS_INCOMING, received.code,
                                    QVariant::fromValue(IncomingText{received.text, received.own}));
                }
            },
            Qt::QueuedConnection);
    };

    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("lanpost receiver"));
    auto* worker = new ReceiveWorker(runId_, deliver);
    worker->moveToThread(thread);
    thread->start();
    bool opened = false;
    QMetaObject::invokeMethod(
        worker, [&] { opened = worker->open(*endpoints, quint16(port), &error); },
        Qt::BlockingQueuedConnection);
    if (!opened) {
        thread->quit();
        thread->wait();
        delete worker;
        delete thread;
        delete relay;
        return fail(error);
    }

    thread_ = thread;
    worker_ = worker;
    relay_ = relay;
    delivering_ = std::move(delivering);
    sendSocket_ = std::move(sendSocket);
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
    QList<QHostAddress> targets = endpoints_->fixedBroadcastTargets;
    if (targets.isEmpty()) {
        if (interfaceTargets_.isEmpty() || interfaceTargetsAge_.elapsed() > InterfaceTargetsLifetimeMs) {
            interfaceTargets_ = BusEndpoints::interfaceBroadcastTargets();
            interfaceTargetsAge_.start();
        }
        targets = interfaceTargets_;
    }
    return send(text, targets, port_);
}

bool LanTransport::sendTo(const QString& address, int port, const QString& text) {
    if (!isRegistered())
        return fail(QStringLiteral("the bus is not registered"));
    QHostAddress target;
    if (!target.setAddress(address.trimmed()) || target.protocol() != QAbstractSocket::IPv4Protocol)
        return fail(QStringLiteral("\"%1\" is not an IPv4 address").arg(address));
    if (port <= 0 || port > 65535)
        return fail(QStringLiteral("UDP port %1 is out of range").arg(port));
    return send(text, {target}, quint16(port));
}

bool LanTransport::send(const QString& text, const QList<QHostAddress>& targets, quint16 port) {
    const QByteArray gbkText = gbk::encode(text);
    if (!BusDatagram::readCode(gbkText.constData(), gbkText.size()))
        return fail(QStringLiteral("not a bus text (\"$\" + code + \"$\" + payload): %1").arg(text.left(40)));
    if (gbkText.size() > BusDatagram::MaxTextSize)
        return fail(QStringLiteral("bus text of %1 bytes is longer than the %2 bytes of one datagram")
                        .arg(gbkText.size())
                        .arg(BusDatagram::MaxTextSize));
    const QByteArray datagram = BusDatagram::write(runId_, ++sequence_, gbkText);
    bool allSent = true;
    for (const QHostAddress& target : targets) {
        qint64 written = -1;
        for (int attempt = 0; attempt < SendAttempts; ++attempt) {
            written = sendSocket_->writeDatagram(datagram, target, port);
            if (written >= 0 || sendSocket_->error() != QAbstractSocket::TemporaryError)
                break;
            QThread::msleep(1);
        }
        if (written != datagram.size()) {
            lastError_ = QStringLiteral("cannot send to %1:%2: %3")
                             .arg(target.toString())
                             .arg(port)
                             .arg(sendSocket_->errorString());
            allSent = false;
        }
    }
    return allSent;
}

} // namespace lanpost
