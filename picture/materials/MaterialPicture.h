// 配件资料 and 产品资料: the stored pictures of parts and products.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Statement;
}

namespace picture {

class PictureDatabase;

// The picture of a product or part in tupianb (picture database) as it is read, and its copy in
// the picture cache (PictureCache of shared/). PictureStore writes the table.
namespace materialpicture {

// The stored picture bytes of the code; empty when there is none. The picture database is opened
// when it is closed; a connection that fails raises db::Error.
QByteArray read(PictureDatabase& pictures, const QString& code);

// CachePicture: makes sure the picture cache holds the code's picture, fetching it from tupianb
// when its file is missing. The cache file, or empty when the code has no picture or names no
// file.
QString CachePicture(PictureDatabase& pictures, const QString& code);

// Reads the pictures of many codes with one prepared statement, in the picture transaction.
class Reader {
public:
    explicit Reader(PictureDatabase& pictures);
    ~Reader();
    QByteArray read(const QString& code);

private:
    PictureDatabase& pictures_;
    std::unique_ptr<db::Statement> row_;
};

} // namespace materialpicture

} // namespace picture
