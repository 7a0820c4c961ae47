#include "RawPrint.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

namespace rawprint {

bool parseNetworkTarget(const QString& target, NetworkTarget* out) {
    static const QRegularExpression form(QStringLiteral("^([^/\\\\:\\s]+):(\\d{1,5})$"));
    QRegularExpressionMatch match = form.match(target.trimmed());
    if (!match.hasMatch())
        return false;
    bool ok = false;
    uint port = match.captured(2).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return false;
    if (out) {
        out->host = match.captured(1);
        out->port = static_cast<quint16>(port);
    }
    return true;
}

namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool sendToNetwork(const QString& target, const NetworkTarget& where, const QByteArray& bytes,
                   QString* error, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(where.host, where.port);
    if (!socket.waitForConnected(timeoutMs))
        return fail(error, QStringLiteral("打印机 %1 无法连接：%2").arg(target, socket.errorString()));
    qint64 written = 0;
    while (written < bytes.size()) {
        qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, socket.errorString()));
        written += n;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, socket.errorString()));
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool sendToPath(const QString& target, const QByteArray& bytes, QString* error) {
    if (target.trimmed().isEmpty())
        return fail(error, QStringLiteral("没有设置打印机端口。"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, QStringLiteral("打印机 %1 无法打开：%2").arg(target, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, file.errorString()));
    return true;
}

} // namespace

bool send(const QString& target, const QByteArray& bytes, QString* error, int timeoutMs) {
    NetworkTarget where;
    if (parseNetworkTarget(target, &where))
        return sendToNetwork(target, where, bytes, error, timeoutMs);
    return sendToPath(target, bytes, error);
}

} // namespace rawprint
