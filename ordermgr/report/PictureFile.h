// 报表 (the picture file of a code, for every window that shows one).
#pragma once

#include <QString>
#include <memory>

namespace db {
class Statement;
}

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

// The picture files of many codes in a row, as a window fills in the pictures of an order's
// lines: GetPictureFile's rules, with the folders found once, one statement kept prepared for
// the run and one commit when the run ends (the lookup is destroyed).
class PictureLookup {
public:
    explicit PictureLookup(OrderDataModule& data);
    ~PictureLookup();
    PictureLookup(const PictureLookup&) = delete;
    PictureLookup& operator=(const PictureLookup&) = delete;

    QString file(const QString& code, bool refresh = false);

private:
    OrderDataModule& data_;
    PictureFolders folders_;
    std::unique_ptr<db::Statement> query_;
    bool read_ = false;
};

} // namespace ordermgr
