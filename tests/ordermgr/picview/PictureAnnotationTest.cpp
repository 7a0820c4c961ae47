/*
 * Tests the free helpers behind text on pictures, with no window open. They cover "x,y,text"
 * entries, mapping points between shown, file and line pictures, variable roles and line picture
 * codes, free numbered copy names, and JPEG saving. The two file tests work in a temporary folder
 * that is removed at the end of each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ordermgr/picview/PictureAnnotation.h"

using namespace ordermgr::picview;

namespace {

TEST(PictureAnnotation, EntriesKeepTheirPointWhenTheTextChanges) {
    const std::optional<TextEntry> entry = TextEntry::parse("12,34,a,b");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->at, QPoint(12, 34));
    EXPECT_EQ(entry->text, "a,b") << "a comma in the text belongs to the text";
    EXPECT_EQ(entry->toString(), "12,34,a,b");
    EXPECT_EQ(withText("12,34,a,b", "{当前编号}"), "12,34,{当前编号}");
    // Two fields, or a coordinate that is not a number, give no entry, and withText leaves such a
    // string as it was.
    EXPECT_FALSE(TextEntry::parse("12,text"));
    EXPECT_FALSE(TextEntry::parse("x,3,text"));
    EXPECT_EQ(withText("no point", "new"), "no point");
}

TEST(PictureAnnotation, PointsFollowTheShownAndTheLineSizes) {
    // Shown at half size, a point lands at twice its shown coordinates.
    EXPECT_EQ(picturePoint(QPoint(30, 21), QSize(800, 600), QSize(400, 300)), QPoint(60, 42));
    // A 403-wide picture shown 400 wide scales x by 1.0075, so 10 becomes 10.075 and stays 10,
    // while 100 becomes 100.75 and rounds to 101.
    EXPECT_EQ(picturePoint(QPoint(10, 10), QSize(403, 300), QSize(400, 300)), QPoint(10, 10));
    EXPECT_EQ(picturePoint(QPoint(100, 10), QSize(403, 300), QSize(400, 300)), QPoint(101, 10));
    // Relative mode scales from the viewer's picture to the line's; absolute keeps the point.
    EXPECT_EQ(placedPoint(QPoint(40, 30), true, QSize(800, 600), QSize(400, 300)), QPoint(80, 60));
    EXPECT_EQ(placedPoint(QPoint(40, 30), false, QSize(800, 600), QSize(400, 300)), QPoint(40, 30));
    // From a 400x300 picture to a 200x100 line picture, 45 halves to 22.5 and rounds to 23, and 33
    // times a third is 11.
    EXPECT_EQ(placedPoint(QPoint(45, 33), true, QSize(200, 100), QSize(400, 300)), QPoint(23, 11));
}

TEST(PictureAnnotation, VariablesAndPictureCodes) {
    EXPECT_EQ(variableNames().size(), 7);
    const struct {
        const char* text;
        int role;
    } variables[] = {{"{当前编号}", 2}, {"{引用号}", 3},    {"{当前价格}", 6},
                     {"{当前单位}", 5}, {"{当前数量}", 4},  {"{客户编号}", 8},
                     {"{当前描述}", 7}, {" {当前编号}", 0}, {"编号", 0}};
    // A leading space or a bare word names no variable and gives role 0.
    for (const auto& variable : variables)
        EXPECT_EQ(variableRole(QString::fromUtf8(variable.text)), variable.role) << variable.text;

    const QString long1 = "ABCDEFGHIJKLMNO"; // 15 characters
    const QString long2 = "XYZXYZXYZXYZXYZX";
    EXPECT_EQ(linePictureCode(long1, "GP"), long1);
    EXPECT_EQ(linePictureCode(long1, long2), long2) << "a long second code wins";
    EXPECT_EQ(linePictureCode("ABCDEFGHIJKLMN", "GP"), "") << "14 characters are too few";
    EXPECT_EQ(linePictureCode("", ""), "");
}

TEST(PictureAnnotation, NumberedCopiesTakeTheFirstFreeNumber) {
    QTemporaryDir folder;
    const QString file = folder.filePath("P.jpg");
    // The file's own name is returned while it is free, and numbering then starts at 2.
    EXPECT_EQ(numberedCopyName(file), file) << "a name nobody holds is free";
    const auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(file);
    EXPECT_EQ(numberedCopyName(file), folder.filePath("P(2).jpg"));
    touch(folder.filePath("P(2).jpg"));
    EXPECT_EQ(numberedCopyName(file), folder.filePath("P(3).jpg"));
}

TEST(PictureAnnotation, JpegAtQualityEightyReadsBack) {
    QTemporaryDir folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(saveJpeg(picture, folder.filePath("a.jpg")));
    EXPECT_EQ(QImage(folder.filePath("a.jpg")).size(), QSize(64, 48));
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(saveJpeg(picture, folder.filePath("missing/a.jpg")));
}

} // namespace
