#include "GbkTextFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>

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

bool replace(const QString& path, const QByteArray& bytes, QString* error) {
    // Unbuffered, so that a short write shows here and the old file stays.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qsizetype done = 0; written && done < bytes.size();) {
        const qint64 chunk = file.write(bytes.constData() + done, bytes.size() - done);
        written = chunk > 0;
        done += chunk;
    }
    if (written && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace gbktextfile
