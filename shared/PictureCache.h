#pragma once

#include <QByteArray>
#include <QString>

// The workstation's picture cache: the pictures of tupianb (picture database) copied into the
// folder temp of AppFolder, one file per product or part code named <code>.jpg. The catalogue
// program and the order program read and fill the same files.
namespace picturecache {

// A stored picture shorter than this is no picture.
constexpr int MinimumPictureBytes = 100;

// The cache folder, found without regard to letter case ("temp", "Temp"), ending in "/".
QString folder();

// Whether the code may name a file: not empty, and holding no "/", "\" or "..", which would reach
// outside the folder it is written to. Blanks around the code do not count. Every file named by
// a product or part code (the cache, exported and saved pictures) keeps to this rule.
bool namesFile(const QString& code);

// The cache file of the code, or empty when the code cannot name a file: empty, or holding "/",
// "\" or "..", which would reach outside the cache folder. Blanks around the code do not count.
QString cacheFile(const QString& code);
// The same in a cache folder found before (folder() ending in "/"), for many codes at once.
QString cacheFileIn(const QString& folder, const QString& code);

// Whether the stored bytes are a picture at all.
bool isPicture(const QByteArray& bytes);

// Writes the bytes to the code's cache file, whole or not at all. Bytes that are no picture
// remove a cached file of the code instead, so that an old picture does not stay behind. True
// when the cache now holds a picture of the code.
bool store(const QString& code, const QByteArray& bytes);

} // namespace picturecache
