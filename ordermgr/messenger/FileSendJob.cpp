#include "ordermgr/messenger/FileSendJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtEndian>

namespace ordermgr {

namespace {

// Pieces read from the file; the wire carries no piece boundaries, so their size is ours. Small
// enough to stay in the processor's cache between the file read and the socket write.
constexpr qint64 PieceSize = 256 * 1024;
constexpr int ProgressInterval = 100;
constexpr int WaitSlice = 100;

} // namespace

FileSendJob::FileSendJob(const QString& host, int port, const QString& path, const QString& bindAddress,
                         QObject* parent)
    : QThread(parent), host_(host), port_(port), path_(path), bindAddress_(bindAddress) {}

FileSendJob::~FileSendJob() {
    cancel();
    wait();
}

void FileSendJob::setTimeouts(int connectMilliseconds, int stallMilliseconds) {
    connectTimeout_ = connectMilliseconds;
    stallTimeout_ = stallMilliseconds;
}

void FileSendJob::run() {
    QTcpSocket socket;
    if (!bindAddress_.isEmpty())
        socket.bind(QHostAddress(bindAddress_));
    // Unbuffered: a piece goes straight to the system's socket buffer, and only what it does not
    // take at once is copied aside for the drain below.
    socket.connectToHost(host_, quint16(port_), QIODevice::ReadWrite | QIODevice::Unbuffered);
    QElapsedTimer waited;
    waited.start();
    while (!socket.waitForConnected(WaitSlice)) {
        if (cancelled_ || socket.state() == QAbstractSocket::UnconnectedState ||
            waited.elapsed() >= connectTimeout_) {
            emit connectFailed();
            return;
        }
    }

    // Waits until at most `limit` bytes are still buffered; false when the peer went, took
    // nothing for too long, or the job was cancelled.
    const auto drain = [&](qint64 limit) {
        QElapsedTimer stalled;
        stalled.start();
        while (socket.bytesToWrite() > limit) {
            if (cancelled_ || socket.state() != QAbstractSocket::ConnectedState)
                return false;
            if (socket.waitForBytesWritten(WaitSlice))
                stalled.restart();
            else if (stalled.elapsed() >= stallTimeout_)
                return false;
        }
        return !cancelled_;
    };
    const auto fail = [&](const QString& reason) {
        socket.abort();
        emit failed(reason);
    };

    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(path_ + QStringLiteral(": ") + file.errorString());
        return;
    }
    const qint64 size = file.size();
    if (size > MaximumSize) {
        fail(path_ + QStringLiteral(": larger than 2 GB"));
        return;
    }
    emit sizeKnown(size);
    const qint32 announced = qToLittleEndian(qint32(size));
    socket.write(reinterpret_cast<const char*>(&announced), sizeof announced);

    QByteArray piece(int(PieceSize), Qt::Uninitialized);
    qint64 position = 0;
    qint64 reported = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (position < size) {
        const qint64 read = file.read(piece.data(), qMin(PieceSize, size - position));
        if (read <= 0) {
            fail(path_ + QStringLiteral(": ") + file.errorString());
            return;
        }
        socket.write(piece.constData(), read);
        position += read;
        // What the system did not take at once is handed over before the next piece is read, so
        // that every piece goes from this one buffer to the system's.
        if (!drain(0)) {
            fail(cancelled_ ? QStringLiteral("cancelled")
                            : QStringLiteral("the receiver stopped taking data"));
            return;
        }
        if (sinceReport.elapsed() >= ProgressInterval || (position - reported) * 100 >= size) {
            emit progress(position);
            reported = position;
            sinceReport.restart();
        }
    }
    if (!drain(0)) {
        fail(cancelled_ ? QStringLiteral("cancelled") : QStringLiteral("the receiver stopped taking data"));
        return;
    }
    if (reported != position || size == 0)
        emit progress(position);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(stallTimeout_);
    emit sent();
}

} // namespace ordermgr
