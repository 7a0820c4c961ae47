#include "GbkTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using gbktextfile::Sync;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Either way of replacing leaves the new bytes in the old file's place, with its permissions, and
// nothing else in the folder; a file that cannot be written is reported and changes nothing.
TEST(GbkTextFileReplace, NewBytesTakeTheOldFilesPlace) {
    for (const Sync sync : {Sync::ToDisk, Sync::NoWait}) {
        SCOPED_TRACE(sync == Sync::ToDisk ? "to disk" : "no wait");
        QTemporaryDir folder;
        const QString path = folder.filePath("temp.txt");
        const QByteArray fresh(300'000, 'x');
        ASSERT_TRUE(gbktextfile::replace(path, "old\r\n", nullptr, sync));
        EXPECT_EQ(contents(path), "old\r\n");
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser |
                                             QFileDevice::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(path, own));

        QString error;
        ASSERT_TRUE(gbktextfile::replace(path, fresh, &error, sync)) << error.toStdString();
        EXPECT_EQ(contents(path), fresh);
        EXPECT_EQ(QFile::permissions(path), own);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"temp.txt"});

        EXPECT_FALSE(gbktextfile::replace(folder.filePath("missing/temp.txt"), fresh, &error, sync));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QDir(folder.filePath("missing")).exists());
        EXPECT_EQ(contents(path), fresh);
    }
}

} // namespace
