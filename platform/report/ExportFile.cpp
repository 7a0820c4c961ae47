/*
 * Saves export bytes through QSaveFile, which replaces the target only when commit succeeds.
 */
#include "ExportFile.h"
#include "FailureText.h"

#include <QSaveFile>

namespace report {

bool ExportFile::write(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Any failed step, including a short write, returns false; error may be null.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace report
