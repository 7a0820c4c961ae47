/*
 * Checks how picturecache names and stores cached pictures, each test against its own empty home
 * folder given by OMRANE_HOME, so cacheFile and store look for the cache folder only inside a
 * temporary directory.
 */
#include "PictureCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    // The variable is set before any call and unset afterwards, so every test sees only its own
    // fresh directory.
    void SetUp() override { qputenv("OMRANE_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
};

// A code that would leave the cache folder names no file at all.
TEST_F(PictureCacheTest, CodesThatLeaveTheFolderNameNoFile) {
    // Codes are trimmed before naming, and an empty expected name means the code is refused.
    const QString folder = home.path() + "/temp/";
    struct Case {
        const char* code;
        QString file;
    } cases[] = {
        {"ABC123456789012", folder + "ABC123456789012.jpg"},
        {"  ABC1 ", folder + "ABC1.jpg"},
        {"", {}},
        {"   ", {}},
        {"../inf", {}},
        {"..", {}},
        {"a/b", {}},
        {"a\\b", {}},
        {"/etc/passwd", {}},
        {"x..y", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturecache::cacheFile(QString::fromUtf8(c.code)), c.file) << c.code;
}

// The office's folder may be spelled "Temp"; the programs share it whatever its case.
TEST_F(PictureCacheTest, FolderIsFoundWithoutRegardToCase) {
    // Only the upper-case folder exists, so both naming and storing must reuse it instead of
    // making a lower-case one.
    ASSERT_TRUE(QDir(home.path()).mkdir("TEMP"));
    EXPECT_EQ(picturecache::cacheFile("P1"), home.path() + "/TEMP/P1.jpg");
    ASSERT_TRUE(picturecache::store("P1", QByteArray(200, 'x')));
    EXPECT_TRUE(QFile::exists(home.path() + "/TEMP/P1.jpg"));
    EXPECT_FALSE(QFile::exists(home.path() + "/temp"));
}

// Under 100 bytes is no picture: nothing is written and an older cached picture goes.
TEST_F(PictureCacheTest, ShortBytesAreNoPictureAndRemoveTheOldFile) {
    const QByteArray picture(100, 'p');
    ASSERT_TRUE(picturecache::store("P2", picture));
    EXPECT_EQ(readFile(picturecache::cacheFile("P2")), picture);

    // 99 bytes is one short of the 100 just accepted, so this call both fails and deletes the
    // picture stored above.
    EXPECT_FALSE(picturecache::store("P2", QByteArray(99, 'q')));
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("P2")));
    EXPECT_FALSE(picturecache::store("P3", {}));
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("P3")));
}

TEST_F(PictureCacheTest, UnsafeCodeWritesNothing) {
    EXPECT_FALSE(picturecache::store("../escaped", QByteArray(500, 'x')));
    // The file may appear neither in the home folder nor through a path that climbs out of the
    // cache folder.
    EXPECT_FALSE(QFile::exists(home.path() + "/escaped.jpg"));
    EXPECT_FALSE(QFile::exists(home.path() + "/temp/../escaped.jpg"));
}

} // namespace
