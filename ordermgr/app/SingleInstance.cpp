#include "ordermgr/app/SingleInstance.h"

#include "AppFolder.h"
#include "WindowMessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace ordermgr {

namespace {

// A running copy answers at once; a copy busy in a long step still takes the connection into
// the socket's queue, so a short wait is enough to tell it from a socket left behind.
constexpr int ConnectMilliseconds = 1000;
constexpr int WriteMilliseconds = 1000;
constexpr int LockMilliseconds = 5000;

} // namespace

QString SingleInstance::defaultName() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    const QByteArray desktop = (display + QLatin1Char('\n') + AppFolder::path()).toUtf8();
    const QString tag =
        QString::fromLatin1(QCryptographicHash::hash(desktop, QCryptographicHash::Sha1).toHex().left(12));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + className() + QLatin1Char('-') + tag;
}

QByteArray SingleInstance::restoreRequest() {
    return QByteArray::number(ui::WM_RESTORE_INSTANCE) + '\n';
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
}

bool SingleInstance::claim() {
    if (isListening())
        return true;
    // Two copies started at once: one looks and listens while the other waits, so neither
    // removes the socket the other has just made.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    if (!lock.tryLock(LockMilliseconds))
        lastError_ = QStringLiteral("%1.lock could not be taken; going on without it").arg(name_);
    if (askRunningCopy())
        return false;

    QLocalServer::removeServer(name_); // left by a copy that crashed
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!server_->listen(name_)) {
        // The program still runs; only a later start will not find it.
        lastError_ = QStringLiteral("%1: %2").arg(name_, server_->errorString());
        qWarning("single instance: %s", qPrintable(lastError_));
    }
    return true;
}

bool SingleInstance::askRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    socket.write(restoreRequest());
    socket.waitForBytesWritten(WriteMilliseconds);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == restoreRequest())
                    emit restoreRequested();
            }
            // Anything else that talks here is not a copy of this program.
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}

} // namespace ordermgr
