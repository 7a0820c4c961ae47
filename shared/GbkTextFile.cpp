#include "GbkTextFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gbktextfile {

std::optional<QStringList> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = gbk::decode(file.readAll()).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

namespace {

bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 chunk = file.write(bytes.constData() + done, bytes.size() - done);
        if (chunk <= 0)
            return false;
        done += chunk;
    }
    return true;
}

} // namespace

bool replace(const QString& path, const QByteArray& bytes, QString* error, Sync sync) {
    if (sync == Sync::ToDisk) {
        // Unbuffered, so that a short write shows here and the old file stays.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    // Written beside the file and renamed over it, as above but without the wait for the disk. The
    // new file keeps the old one's permissions; a new one may be read by all, as the others are.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (file.open() && writeAll(file, bytes)) {
        const QFileDevice::Permissions permissions =
            QFile::exists(path)
                ? QFile::permissions(path)
                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        file.close();
        if (file.error() == QFileDevice::NoError && file.setPermissions(permissions)) {
            if (::rename(QFile::encodeName(file.fileName()).constData(),
                         QFile::encodeName(path).constData()) == 0) {
                file.setAutoRemove(false);
                return true;
            }
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace gbktextfile
