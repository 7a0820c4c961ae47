// 报表 (the picture file of a code, for every window that shows one).
#pragma once

#include <QString>

namespace ordermgr {

class OrderDataModule;

// The picture file of a product or part code for every window that shows or prints one: the
// cached copy in temp, fetched from tupianb when it is not cached yet or when refresh is set
// (the user holds Ctrl; the caller reads the key). The result is always a file that exists or
// 打印模板/default.jpg: an empty code, "default", a code that names no cache file, no stored
// picture, a stored one under 100 bytes, and an unreachable picture database with nothing
// cached all give the default picture.
QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh = false);

// The folders GetPictureFile looks in, found once for the many pictures of a page.
struct PictureFolders {
    QString cache;          // temp, ending in "/"
    QString defaultPicture; // 打印模板/default.jpg
    static PictureFolders find();
};
QString GetPictureFile(OrderDataModule& data, const QString& code, bool refresh,
                       const PictureFolders& folders);

} // namespace ordermgr
