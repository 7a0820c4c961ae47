/*
 * Receives offered files over TCP on a thread of their own. FileReceiver's methods run each
 * request on that thread as a blocking call to FileReceiveServer, so none of them may be called
 * from the receiver thread itself. accept records an offer (peer address, target path, lapse
 * deadline) and starts listening when it is not already. A connection from an offered address
 * takes the first offer for that address. It carries a 4-byte little-endian size followed by that
 * many bytes, written to a temporary file beside the target and renamed onto it when complete. A
 * 200 ms housekeeping timer lapses old offers and fails stalled transfers, and listening stops
 * once nothing is pending.
 */
#include "ordermgr/messenger/FileReceiver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace ordermgr {

// Reads what it accepts unbuffered: the bytes go from the system's socket buffer straight into
// the piece written to the file, with no copy in a buffer of the socket's own between.
class UnbufferedTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        // The socket is opened Unbuffered, so read copies straight from the system buffer into the
        // file piece.
        if (!socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                         QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            delete socket;
            ::close(int(descriptor));
            return;
        }
        addPendingConnection(socket);
    }
};

// Lives on the receiver's thread; every member is touched there only.
class FileReceiveServer : public QObject {
public:
    explicit FileReceiveServer(FileReceiver& owner) : owner_(owner) {}

    void start() {
        // Created in start, which runs on the receiver thread, so the server and the timer live on
        // that thread.
        server_ = new UnbufferedTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, [this] { takeConnections(); });
        housekeeping_ = new QTimer(this);
        connect(housekeeping_, &QTimer::timeout, this, [this] { keepHouse(); });
        housekeeping_->start(HousekeepingInterval);
    }

    int port = 0;
    QString bindAddress;
    // Milliseconds: an offer lapses after lapseTimeout, and a transfer fails after stallTimeout
    // with no bytes.
    int lapseTimeout = 60000;
    int stallTimeout = 30000;
    // Atomic because FileReceiver::listening reads it from the caller's thread.
    std::atomic<bool> isListening{false};

    bool accept(const QString& peerAddress, const QString& path, QString* error, const QString& offerId) {
        if (!server_->isListening()) {
            const QHostAddress address =
                bindAddress.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(bindAddress);
            // Listening starts on the first accept; a port of 0 lets the system choose one.
            if (!server_->listen(address, quint16(port))) {
                if (error)
                    *error = server_->errorString();
                return false;
            }
            isListening = true;
        }
        offers_.append({peerAddress, path, QDeadlineTimer(lapseTimeout), offerId});
        return true;
    }

    QString withdraw(const QString& peerAddress, const QString& offerId) {
        for (qsizetype i = 0; i < offers_.size(); ++i) {
            const Offer& offer = offers_.at(i);
            // An empty offerId never withdraws anything. The id and the peer address must both
            // match, and the result is the offer's path, or empty when nothing matched.
            if (!offerId.isEmpty() && offer.id == offerId &&
                sameAddress(offer.address, QHostAddress(peerAddress))) {
                const QString path = offers_.takeAt(i).path;
                stopWhenIdle();
                return path;
            }
        }
        return {};
    }

private:
    static constexpr int HousekeepingInterval = 200;
    // What the file is written in. Larger writes make the system take larger blocks of fresh
    // memory for the file's pages, which cost far more than the writes they save.
    static constexpr qint64 PieceSize = 64 * 1024;

    struct Offer {
        QString address;
        QString path;
        QDeadlineTimer lapse;
        QString id;
    };
    struct Incoming {
        QTcpSocket* socket = nullptr;
        QString path;
        std::unique_ptr<QTemporaryFile> file;
        QByteArray header;
        qint64 expected = -1;
        qint64 written = 0;
        QElapsedTimer idle;
        bool done = false;
    };

    static bool sameAddress(const QString& offered, const QHostAddress& peer) {
        const QHostAddress address(offered);
        // Parsed addresses compare tolerantly, so an IPv4 address matches its IPv4-mapped IPv6
        // form. Text that does not parse is compared as text.
        if (!address.isNull())
            return address.isEqual(peer, QHostAddress::TolerantConversion);
        return offered == peer.toString();
    }

    void takeConnections() {
        // Drains every pending connection, not just one.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            const QHostAddress peer = socket->peerAddress();
            qsizetype match = -1;
            // The earliest offer from that address wins, so several offers to one peer are used in
            // the order they were accepted.
            for (qsizetype i = 0; i < offers_.size(); ++i) {
                if (sameAddress(offers_.at(i).address, peer)) {
                    match = i;
                    break;
                }
            }
            if (match < 0) {
                // Nobody was promised this connection: nothing of it is read.
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // The handlers below share ownership of the record, which keeps it alive for them
            // after it leaves incomings_.
            auto incoming = std::make_shared<Incoming>();
            incoming->socket = socket;
            incoming->path = offers_.takeAt(match).path;
            incoming->idle.start();
            incomings_.append(incoming);
            connect(socket, &QTcpSocket::readyRead, this, [this, incoming] { read(*incoming); });
            connect(socket, &QTcpSocket::disconnected, this, [this, incoming] {
                // What is still buffered may complete the file.
                read(*incoming);
                if (!incoming->done)
                    fail(*incoming, QStringLiteral("the connection ended after %1 of %2 bytes")
                                        .arg(incoming->written)
                                        .arg(incoming->expected));
            });
            // Reads at once, for bytes that arrived before the handlers were connected.
            read(*incoming);
        }
    }

    void read(Incoming& incoming) {
        if (incoming.done)
            return;
        QTcpSocket& socket = *incoming.socket;
        // The stall clock restarts only when bytes are waiting, not on every call.
        if (socket.bytesAvailable() > 0)
            incoming.idle.restart();
        if (incoming.expected < 0) {
            // The header may come in parts; each call reads only what is missing of its 4 bytes.
            incoming.header += socket.read(4 - incoming.header.size());
            if (incoming.header.size() < 4)
                return;
            const qint32 size = qFromLittleEndian<qint32>(incoming.header.constData());
            // A qint32 size caps a file at 2147483647 bytes. A negative size fails the transfer
            // before any file is made.
            if (size < 0) {
                fail(incoming, QStringLiteral("a negative size was announced"));
                return;
            }
            // A size of 0 skips the loop below and completes at once with an empty file.
            incoming.expected = size;
            // Beside the chosen file, so that the finished one is renamed onto it in one step.
            incoming.file = std::make_unique<QTemporaryFile>(incoming.path + QStringLiteral(".XXXXXX.part"));
            if (!incoming.file->open()) {
                fail(incoming, incoming.file->errorString());
                return;
            }
            emit owner_.receiving(incoming.path);
        }
        // Never reads past the announced size, so surplus bytes stay in the socket to be detected
        // below.
        while (socket.bytesAvailable() > 0 && incoming.written < incoming.expected) {
            const qint64 wanted = qMin(socket.bytesAvailable(), incoming.expected - incoming.written);
            // One buffer, grown once to PieceSize, serves every transfer; all of them run on this
            // one thread.
            if (buffer_.size() < PieceSize)
                buffer_.resize(int(PieceSize));
            const qint64 got = socket.read(buffer_.data(), qMin<qint64>(wanted, buffer_.size()));
            // Nothing was read: the next readyRead continues the transfer.
            if (got <= 0)
                break;
            if (incoming.file->write(buffer_.constData(), got) != got) {
                fail(incoming, incoming.file->errorString());
                return;
            }
            incoming.written += got;
        }
        if (incoming.written < incoming.expected)
            return;
        // Only surplus bytes already waiting are seen; finish aborts the socket, so later bytes
        // are never read.
        if (socket.bytesAvailable() > 0) {
            fail(incoming, QStringLiteral("more bytes came than were announced"));
            return;
        }
        if (!complete(*incoming.file, incoming.path)) {
            fail(incoming, incoming.file->errorString());
            return;
        }
        finish(incoming);
        // Emitted after finish. The caller's reference keeps the record alive, because finish only
        // queues its release.
        emit owner_.received(incoming.path);
    }

    // Closes the temporary file, gives it the usual permissions and renames it onto the
    // chosen one (replacing a file the user agreed to overwrite).
    static bool complete(QTemporaryFile& file, const QString& path) {
        // Flushed before closing, so a write error shows up as a failure here instead of being
        // lost.
        if (!file.flush())
            return false;
        const QString temporary = file.fileName();
        file.close();
        // A temporary file is the owner's alone; the received one is readable like any other.
        QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        // std::rename replaces an existing target in one step, but it needs the temporary file on
        // the same file system, which is why the file is made beside the target.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            return false;
        // Auto-removal is turned off only on success. After a failure, resetting the file in
        // finish deletes the temporary file.
        file.setAutoRemove(false);
        return true;
    }

    void fail(Incoming& incoming, const QString& reason) {
        // finish runs before the signal, so the failed transfer is already closed when receivers
        // see it.
        finish(incoming);
        emit owner_.failed(incoming.path, reason);
    }

    // The file, once committed or cancelled, is closed and the connection goes.
    void finish(Incoming& incoming) {
        // done makes any later read call return at once.
        incoming.done = true;
        incoming.file.reset();
        QTcpSocket* socket = incoming.socket;
        // The connections go before abort, so the disconnected signal abort may emit cannot call
        // read or fail again.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        for (qsizetype i = 0; i < incomings_.size(); ++i) {
            if (incomings_.at(i).get() == &incoming) {
                // The caller still works on the record: it goes once control is back in the loop.
                QMetaObject::invokeMethod(
                    this, [keep = incomings_.takeAt(i)] {}, Qt::QueuedConnection);
                break;
            }
        }
        stopWhenIdle();
    }

    void keepHouse() {
        // Goes backwards, so takeAt never shifts an offer that has not been checked yet.
        for (qsizetype i = offers_.size() - 1; i >= 0; --i) {
            if (offers_.at(i).lapse.hasExpired())
                emit owner_.lapsed(offers_.takeAt(i).path);
        }
        // A copy, because fail removes records from incomings_ during the loop.
        const QList<std::shared_ptr<Incoming>> incomings = incomings_;
        for (const std::shared_ptr<Incoming>& incoming : incomings) {
            if (incoming->idle.elapsed() >= stallTimeout)
                fail(*incoming, QStringLiteral("nothing came for %1 ms").arg(stallTimeout));
        }
        stopWhenIdle();
    }

    void stopWhenIdle() {
        // Closing only when nothing is pending means the next accept listens again, and a transfer
        // in progress keeps its server.
        if (offers_.isEmpty() && incomings_.isEmpty() && server_->isListening()) {
            server_->close();
            isListening = false;
        }
    }

    FileReceiver& owner_;
    QTcpServer* server_ = nullptr;
    QTimer* housekeeping_ = nullptr;
    QList<Offer> offers_;
    QList<std::shared_ptr<Incoming>> incomings_;
    QByteArray buffer_;
};

FileReceiver::FileReceiver(QObject* parent)
    : QObject(parent), thread_(new QThread(this)), server_(new FileReceiveServer(*this)) {
    thread_->setObjectName(QStringLiteral("file receiver"));
    // Made on the caller's thread and then moved, so its slots and start run on thread_.
    server_->moveToThread(thread_);
    // The server is deleted when the thread finishes, which the destructor's quit and wait bring
    // about.
    connect(thread_, &QThread::finished, server_, &QObject::deleteLater);
    thread_->start();
    // Blocking, so the server and its timer exist before the constructor returns and before any
    // accept.
    QMetaObject::invokeMethod(
        server_, [server = server_] { server->start(); }, Qt::BlockingQueuedConnection);
}

FileReceiver::~FileReceiver() {
    thread_->quit();
    thread_->wait();
}

void FileReceiver::setPort(int port) {
    // Blocking, so the value is in place before the next accept reads it.
    QMetaObject::invokeMethod(
        server_, [server = server_, port] { server->port = port; }, Qt::BlockingQueuedConnection);
}

void FileReceiver::setBindAddress(const QString& address) {
    QMetaObject::invokeMethod(
        server_, [server = server_, address] { server->bindAddress = address; },
        Qt::BlockingQueuedConnection);
}

void FileReceiver::setTimeouts(int lapseMilliseconds, int stallMilliseconds) {
    QMetaObject::invokeMethod(
        server_,
        [server = server_, lapseMilliseconds, stallMilliseconds] {
            server->lapseTimeout = lapseMilliseconds;
            server->stallTimeout = stallMilliseconds;
        },
        Qt::BlockingQueuedConnection);
}

bool FileReceiver::accept(const QString& peerAddress, const QString& path, QString* error,
                          const QString& offerId) {
    bool accepted = false;
    QString reason;
    // Capturing locals by reference works only because the call blocks until the lambda has run.
    QMetaObject::invokeMethod(
        server_, [&] { accepted = server_->accept(peerAddress, path, &reason, offerId); },
        Qt::BlockingQueuedConnection);
    if (error)
        *error = reason;
    return accepted;
}

QString FileReceiver::withdraw(const QString& peerAddress, const QString& offerId) {
    QString path;
    QMetaObject::invokeMethod(
        server_, [&] { path = server_->withdraw(peerAddress, offerId); }, Qt::BlockingQueuedConnection);
    return path;
}

bool FileReceiver::listening() const {
    // Reads the atomic flag directly instead of making a call on the receiver thread.
    return server_->isListening;
}

} // namespace ordermgr
