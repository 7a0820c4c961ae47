/*
 * Maps product or part codes to <code>.jpg files in the application's temp folder and writes
 * picture bytes there. cacheFile() and store() look the folder up again on each call, while
 * cacheFileIn() takes a folder found before.
 */
#include "PictureCache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "AppFolder.h"

namespace picturecache {

QString folder() {
    QString path = AppFolder::findFile(QStringLiteral("temp"));
    // The trailing "/" lets cacheFileIn() append the file name directly.
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QString cacheFile(const QString& code) {
    return cacheFileIn(folder(), code);
}

bool namesFile(const QString& code) {
    const QString name = code.trimmed();
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QStringLiteral(".."));
}

QString cacheFileIn(const QString& folder, const QString& code) {
    if (!namesFile(code))
        return {};
    return folder + code.trimmed() + QStringLiteral(".jpg");
}

bool isPicture(const QByteArray& bytes) {
    return bytes.size() >= MinimumPictureBytes;
}

bool store(const QString& code, const QByteArray& bytes) {
    const QString path = cacheFile(code);
    if (path.isEmpty())
        return false;
    if (!isPicture(bytes)) {
        QFile::remove(path);
        return false;
    }
    // mkpath creates any missing parents. Its result is not checked; a folder that cannot be made
    // shows up as a failed open below.
    QDir().mkpath(folder());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old picture in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace picturecache
