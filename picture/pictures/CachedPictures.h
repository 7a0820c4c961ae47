// 图片: the local copies of stored pictures.
#pragma once

#include <QString>
#include <memory>

namespace picture {

class PictureDatabase;

namespace materialpicture {
class Reader;
}

// The picture files of the lists' picture columns: a part or product code names its file in the
// picture cache (picturecache::cacheFile, the plain code without trailing blanks), and a code
// whose file is missing is fetched once from tupianb with one prepared statement kept for the
// list. The grid's thumbnail cache asks once per code and remembers codes without picture.
class CachedPictures {
public:
    explicit CachedPictures(PictureDatabase& pictures);
    ~CachedPictures();

    // The code's cache file; empty when the code has no picture or names no file.
    QString file(const QString& code);
    // How many codes were looked up in the picture database.
    int queries() const { return queries_; }

private:
    PictureDatabase& pictures_;
    std::unique_ptr<materialpicture::Reader> reader_;
    QString folder_;
    int queries_ = 0;
};

} // namespace picture
