#include "ordermgr/report/PictureFile.h"

#include <QFileInfo>

#include "DbError.h"
#include "PictureCache.h"
#include "Statement.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/report/HtmlTemplates.h"

namespace ordermgr {

PictureFolders PictureFolders::find() {
    return {picturecache::folder(), HtmlTemplates::defaultPicturePath()};
}

QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh) {
    return GetPictureFile(data, code, refresh, PictureFolders::find());
}

QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh,
                       const PictureFolders& folders) {
    const QString name = code.trimmed();
    const QString& defaultPicture = folders.defaultPicture;
    if (name.isEmpty() || name == QLatin1String("default"))
        return defaultPicture;
    const QString path = picturecache::cacheFileIn(folders.cache, name);
    if (path.isEmpty())
        return defaultPicture;
    const bool cached = QFileInfo(path).isFile();
    if (cached && !refresh)
        return path;
    // When the server cannot be asked, an older copy is better than none.
    const QString unreachable = cached ? path : defaultPicture;
    if (!data.UsePictureDatabase())
        return unreachable;

    bool found = false;
    QByteArray bytes;
    try {
        // Made for each picture: the idle picture connection closes, and a statement kept across
        // that would point to a connection no longer there.
        db::Statement query(data.IBTransaction1,
                            QStringLiteral("select tupian from tupianb where bianh=:code"));
        query.setParam(QStringLiteral("code"), name);
        query.execute();
        found = query.next();
        if (found)
            bytes = query.value(0).toByteArray();
        query.close();
        data.IBTransaction1.commitRetaining();
    } catch (const db::Error&) {
        return unreachable;
    }
    if (!found)
        return defaultPicture;
    return picturecache::store(name, bytes) ? path : defaultPicture;
}

} // namespace ordermgr
