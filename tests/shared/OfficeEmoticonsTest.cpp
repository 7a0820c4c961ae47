#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include "OfficeEmoticons.h"
#include "OfficeSetup.h"

namespace {

// A new office gets what 插入动画 shows: the picker's sheet and the 90 pictures its cells stand for,
// each a looping picture of two frames that the messenger's panes play. What the office holds
// already is kept.
TEST(OfficeEmoticonsTest, ANewOfficeGetsThePickerSheetAndEveryPicture) {
    QTemporaryDir office;
    const QStringList written = officesetup::installOfficeFiles(office.path());
    const QDir gif(office.filePath("gif"));
    ASSERT_TRUE(gif.exists());
    EXPECT_TRUE(written.contains("gif/gif.bmp"));
    EXPECT_TRUE(written.contains("gif/90.gif"));

    const QImage sheet(gif.filePath("gif.bmp"));
    EXPECT_EQ(sheet.size(), QSize(270, 256));
    QSet<QByteArray> pictures;
    for (int number = 1; number <= officeemoticons::Count; ++number) {
        SCOPED_TRACE(number);
        QImageReader reader(gif.filePath(QString("%1.gif").arg(number)));
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_TRUE(reader.supportsAnimation());
        EXPECT_EQ(reader.imageCount(), 2);
        const QImage first = reader.read();
        ASSERT_FALSE(first.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(first.size(), QSize(24, 24));
        EXPECT_EQ(reader.loopCount(), -1);
        // The pixels decoded are the face drawn: the codes were written right.
        const QImage drawn = officeemoticons::face(number, 0).convertToFormat(QImage::Format_ARGB32);
        const QImage read = first.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (qAlpha(read.pixel(x, y)) != 0)
                    ASSERT_EQ(read.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
        QFile file(gif.filePath(QString("%1.gif").arg(number)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pictures.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    EXPECT_EQ(pictures.size(), officeemoticons::Count) << "every number its own picture";

    // An office's own pictures stay as they are.
    QFile own(gif.filePath("7.gif"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("own");
    own.close();
    QFile::remove(gif.filePath("8.gif"));
    EXPECT_EQ(officesetup::installOfficeFiles(office.path()), QStringList{"gif/8.gif"});
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "own");
}

} // namespace
