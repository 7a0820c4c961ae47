#pragma once

#include "BusEndpoints.h"
#include "LanpostSettings.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <span>

class QThread;
class QUdpSocket;

namespace lanpost {

class ReceiveWorker;

// One copy's end of the bus: the registration of the window that receives, the receiving
// sockets and the sending socket. Used from the receiving window's thread.
class LanTransport {
public:
    LanTransport();
    ~LanTransport();
    LanTransport(const LanTransport&) = delete;
    LanTransport& operator=(const LanTransport&) = delete;

    // Taken at the next registration.
    void configure(const LanpostSettings& settings);

    // Binds the port shared and delivers every text received from then on to the receiver as
    // WM_BUS_INCOMING. An earlier registration is released first.
    bool registerReceiver(QObject* receiver, int port);
    // Nothing is delivered after it, not even a text already received.
    void release();
    bool isRegistered() const { return thread_ != nullptr; }

    bool broadcast(const QString& text);
    bool sendTo(const QString& address, int port, const QString& text);

    QString lastError() const { return lastError_; }
    quint64 runId() const { return runId_; }

private:
    bool send(const QString& text, std::span<const QHostAddress> targets, quint16 port);
    bool fail(const QString& error);

    const quint64 runId_;
    quint32 sequence_ = 0;
    LanpostSettings settings_;
    std::optional<BusEndpoints> endpoints_;
    quint16 port_ = 0;
    QThread* thread_ = nullptr;
    ReceiveWorker* worker_ = nullptr;
    QObject* relay_ = nullptr;
    std::shared_ptr<bool> delivering_;
    std::unique_ptr<QUdpSocket> sendSocket_;
    // The datagram being sent, its header written once per text in place.
    QByteArray datagram_;
    // The last address a text went to alone, read once for a run of texts to one copy.
    QString lastTargetText_;
    QHostAddress lastTarget_;
    QList<QHostAddress> interfaceTargets_;
    QElapsedTimer interfaceTargetsAge_;
    QString lastError_;
};

} // namespace lanpost
