/*
 * Writes one stored picture into a chosen folder: PictureExport pairs a materialpicture::Reader
 * over the picture database with the folder, and write builds the file name through
 * picturefiles::exportFile, reads the code's bytes and saves them.
 */
#include "picture/pictures/PictureExport.h"

#include <QSaveFile>
#include <stdexcept>

#include "PictureCache.h"
#include "picture/pictures/PictureFiles.h"

namespace picture {

PictureExport::PictureExport(PictureDatabase& pictures, const QString& folder)
    : reader_(pictures), folder_(folder) {}

QString PictureExport::write(const QString& code, const std::optional<QString>& price) {
    const QString path = picturefiles::exportFile(folder_, code, price);
    // An empty path means the code, or the code with its price, cannot name a file, so nothing is
    // read.
    if (path.isEmpty())
        return {};
    const QByteArray bytes = reader_.read(code.trimmed());
    // Codes without stored picture data give an empty result rather than an error.
    if (!picturecache::isPicture(bytes))
        return {};
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial picture behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("图片文件无法写入：%1").arg(path).toStdString());
    return path;
}

} // namespace picture
