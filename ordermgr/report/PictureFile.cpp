#include "ordermgr/report/PictureFile.h"

#include <QFileInfo>
#include <optional>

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

namespace {

const QString StoredPictureSql = QStringLiteral("select tupian from tupianb where bianh=:code");

// The stored picture of a name; nothing when there is none.
std::optional<QByteArray> readStoredPicture(db::Statement& query, const QString& name) {
    query.setParam(QStringLiteral("code"), name);
    query.execute();
    std::optional<QByteArray> bytes;
    if (query.next())
        bytes = query.value(0).toByteArray();
    query.close();
    return bytes;
}

// GetPictureFile's rules; fetch reads the stored picture of a name and raises db::Error when
// the server cannot be asked.
template <class Fetch>
QString pictureFileOf(OrderDataModule& data, const QString& code, bool refresh, const PictureFolders& folders,
                      Fetch&& fetch) {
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

    std::optional<QByteArray> bytes;
    try {
        bytes = fetch(name);
    } catch (const db::Error&) {
        return unreachable;
    }
    if (!bytes)
        return defaultPicture;
    return picturecache::store(name, *bytes) ? path : defaultPicture;
}

} // namespace

QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh,
                       const PictureFolders& folders) {
    return pictureFileOf(data, code, refresh, folders, [&](const QString& name) {
        db::Statement query(data.IBTransaction1, StoredPictureSql);
        std::optional<QByteArray> bytes = readStoredPicture(query, name);
        data.IBTransaction1.commit();
        return bytes;
    });
}

PictureLookup::PictureLookup(OrderDataModule& data) : data_(data), folders_(PictureFolders::find()) {}

PictureLookup::~PictureLookup() {
    query_.reset();
    if (!read_)
        return;
    try {
        data_.IBTransaction1.commit();
    } catch (const db::Error&) {
        // The reads are done; a connection lost since then has nothing of them to keep.
    }
}

QString PictureLookup::file(const QString& code, bool refresh) {
    return pictureFileOf(data_, code, refresh, folders_, [&](const QString& name) {
        // A statement kept over an idle close of the picture connection is prepared again on
        // the new one by the statement itself.
        if (!query_)
            query_ = std::make_unique<db::Statement>(data_.IBTransaction1, StoredPictureSql);
        read_ = true;
        try {
            return readStoredPicture(*query_, name);
        } catch (const db::Error&) {
            query_.reset();
            throw;
        }
    });
}

} // namespace ordermgr
