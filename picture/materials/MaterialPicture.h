#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace picture {

class Tdata2;

// The picture of a product or part in tupianb (picture database) as it is read, and its copy in
// the picture cache AppFolder/temp/<code>.jpg. PictureStore writes the table.
namespace materialpicture {

// A stored picture shorter than this is no picture.
constexpr int MinimumPictureBytes = 100;

// The cache file of the code, or empty when the code cannot name a file: empty, or holding a path
// separator or "..", which would reach outside the cache folder.
QString cacheFile(const QString& code);

// The stored picture bytes of the code; empty when there is none. The picture database is opened
// when it is closed; a connection that fails raises db::Error.
QByteArray read(Tdata2& data, const QString& code);
// Writers kept for the products page and store: they go to PictureStore, the one writer of tupianb.
bool store(Tdata2& data, const QString& code, const QString& file);
void remove(Tdata2& data, const QStringList& codes);
// Writes the bytes to the cache file of the code (nothing for a code that names no file).
void cache(const QString& code, const QByteArray& bytes);

} // namespace materialpicture

} // namespace picture
