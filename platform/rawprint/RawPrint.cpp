#include "RawPrint.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProgramModule.h"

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

// The socket library (and the libraries it brings) is loaded by the first job for a network
// printer, not at the start of every program that can print labels.
bool sendToNetwork(const QString& target, const NetworkTarget& where, const QByteArray& bytes, QString* error,
                   int timeoutMs) {
    using SendEntry = bool (*)(const QString& target, const QString& host, quint16 port,
                               const QByteArray& bytes, QString* error, int timeoutMs);
    QString missing;
    const auto sendEntry = reinterpret_cast<SendEntry>(programmodule::entry(
        QStringLiteral(OMRANE_RAWPRINT_NETWORK_MODULE), "omrane_rawprint_send_network", &missing));
    if (!sendEntry)
        return fail(error, QStringLiteral("打印机 %1 无法连接：%2").arg(target, missing));
    return sendEntry(target, where.host, where.port, bytes, error, timeoutMs);
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Only a printer device (or a pipe a print spooler reads) takes a job: opening a path that is not
// there would create a plain file, and the labels would be "printed" into it without a word.
bool sendToPath(const QString& target, const QByteArray& bytes, QString* error) {
    if (target.trimmed().isEmpty())
        return fail(error, QStringLiteral("没有设置打印机端口。"));
    const QByteArray path = QFile::encodeName(target);
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return fail(error, QStringLiteral("打印机 %1 不存在，请检查打印机端口的设置。").arg(target));
    const bool pipe = S_ISFIFO(before.st_mode);
    if (!S_ISCHR(before.st_mode) && !pipe)
        return fail(error, QStringLiteral("%1 不是打印机设备，请检查打印机端口的设置。").arg(target));
    // A pipe nobody reads would hold the program: it is opened without waiting.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (pipe ? O_NONBLOCK : 0));
    if (fd < 0) {
        const int code = errno;
        if (code == ENXIO && pipe)
            return fail(error, QStringLiteral("打印机 %1 没有接收打印任务。").arg(target));
        return fail(error, QStringLiteral("打印机 %1 无法打开：%2").arg(target, systemError(code)));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || (!S_ISCHR(opened.st_mode) && !S_ISFIFO(opened.st_mode))) {
        ::close(fd);
        return fail(error, QStringLiteral("%1 不是打印机设备，请检查打印机端口的设置。").arg(target));
    }
    if (pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A reader that goes away mid-job is a failed job, not the end of the program.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    auto restoreSignals = [&] {
        const timespec noWait{0, 0};
        while (sigtimedwait(&brokenPipe, nullptr, &noWait) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    };
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            restoreSignals();
            return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, systemError(code)));
        }
        written += n;
    }
    restoreSignals();
    if (::close(fd) != 0)
        return fail(error, QStringLiteral("打印机 %1 写入失败：%2").arg(target, systemError(errno)));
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
