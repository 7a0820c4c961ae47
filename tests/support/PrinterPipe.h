#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe standing in for a printer device: a raw job is only sent to a device, never to a
// plain file. The reading end is open from the start, so jobs are taken at once and wait in the
// pipe until received() reads them.
class PrinterPipe {
public:
    explicit PrinterPipe(const QString& path) : path_(path) {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) == 0)
            fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~PrinterPipe() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PrinterPipe(const PrinterPipe&) = delete;
    PrinterPipe& operator=(const PrinterPipe&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

    // Every byte the jobs sent so far wrote.
    QByteArray received() {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    QString path_;
    int fd_ = -1;
};
