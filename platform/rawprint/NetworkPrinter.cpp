/*
 * Sends a raw print job over TCP with blocking socket calls, so it needs no event loop: connect,
 * hand over every byte, wait until they are flushed, then disconnect.
 */
#include <QString>
#include <QTcpSocket>

// The network printers' side of raw printing, a module that rawprint::send loads for the first job
// to a "host:port" target.
namespace {

bool failNetworkJob(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool sendToNetworkPrinter(const QString& target, const QString& host, quint16 port, const QByteArray& bytes,
                          QString* error, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    // timeoutMs bounds each wait on its own, not the job as a whole.
    if (!socket.waitForConnected(timeoutMs))
        return failNetworkJob(error,
                              QStringLiteral("打印机 %1 无法连接：%2").arg(target, socket.errorString()));
    qint64 written = 0;
    // write() may take fewer bytes than offered, so the loop continues from the count taken so
    // far.
    while (written < bytes.size()) {
        qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return failNetworkJob(error,
                                  QStringLiteral("打印机 %1 写入失败：%2").arg(target, socket.errorString()));
        written += n;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return failNetworkJob(error,
                                  QStringLiteral("打印机 %1 写入失败：%2").arg(target, socket.errorString()));
    }
    socket.disconnectFromHost();
    // The disconnect may finish at once; the result of this wait does not change the returned
    // true.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace

// Unmangled, so it can be resolved by its text; its parameters must match the function type that
// rawprint::send casts the address to.
extern "C" Q_DECL_EXPORT bool omrane_rawprint_send_network(const QString& target, const QString& host,
                                                           quint16 port, const QByteArray& bytes,
                                                           QString* error, int timeoutMs) {
    return sendToNetworkPrinter(target, host, port, bytes, error, timeoutMs);
}
