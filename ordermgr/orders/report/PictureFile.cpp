/*
 * Maps a product code to a local picture file path. Empty or "default" codes get the default
 * picture. A cached file is returned unless a refresh is asked for. Otherwise the picture bytes
 * are read through IBSQL1, stored in the cache, and the cache path is returned. When the server is
 * off or fails, the result falls back to the cached copy or to the default picture.
 */
#include "report/PictureFile.h"

#include <QFileInfo>

#include "DbError.h"
#include "OrderDataModule.h"
#include "PictureCache.h"
#include "report/HtmlTemplates.h"

namespace ordermgr {

PictureFolders PictureFolders::find() {
    return {picturecache::folder(), HtmlTemplates::defaultPicturePath()};
}

QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh) {
    // This overload looks the folders up on every call; callers resolving many codes can look them
    // up once and use the four-argument form.
    return GetPictureFile(data, code, refresh, PictureFolders::find());
}

QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh,
                       const PictureFolders& folders) {
    const QString name = code.trimmed();
    const QString& defaultPicture = folders.defaultPicture;
    if (name.isEmpty() || name == QLatin1String("default"))
        return defaultPicture;
    const QString path = picturecache::cacheFileIn(folders.cache, name);
    // With no cache path, nothing can be read or stored, so only the default is left.
    if (path.isEmpty())
        return defaultPicture;
    const bool cached = QFileInfo(path).isFile();
    if (cached && !refresh)
        return path;
    // When the server cannot be asked, an older copy is better than none.
    const QString unreachable = cached ? path : defaultPicture;
    // Not using the picture database is handled the same way as a server failure.
    if (!data.UsePictureDatabase())
        return unreachable;

    bool found = false;
    QByteArray bytes;
    try {
        data.IBSQL1.setSql(QStringLiteral("select tupian from tupianb where bianh=:code"));
        data.IBSQL1.setParam(QStringLiteral("code"), name);
        data.IBSQL1.execute();
        found = data.IBSQL1.next();
        if (found)
            bytes = data.IBSQL1.value(0).toByteArray();
        data.IBSQL1.close();
        // Committed retaining, so the transaction stays open for the next query.
        data.IBTransaction1.commitRetaining();
    } catch (const db::Error&) {
        return unreachable;
    }
    if (!found)
        return defaultPicture;
    // If storing the bytes fails, the default is returned instead of the cache path.
    return picturecache::store(name, bytes) ? path : defaultPicture;
}

} // namespace ordermgr
