#include "ordermgr/report/PictureFile.h"

#include <QFile>
#include <gtest/gtest.h>

#include "ReportOffice.h"

namespace {

const QString Code = "ABCDE1234567890";

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
    }

    QString cachePath(const QString& code) const { return office.path("temp/" + code + ".jpg"); }
    QString defaultPicture() const { return office.path("打印模板/default.jpg"); }

    ReportOffice office;
};

// A first call fetches and caches; later calls take the cache without asking the server, and Ctrl
// fetches the server's picture again.
TEST_F(PictureFileTest, CacheHitAndCtrlRefresh) {
    const QByteArray first = ReportOffice::jpeg(Qt::red);
    ASSERT_TRUE(office.storePicture(Code, first));
    EXPECT_EQ(GetPictureFile(office.data, Code), cachePath(Code));
    EXPECT_EQ(office.readFile("temp/" + Code + ".jpg"), first);

    const QByteArray second = ReportOffice::jpeg(Qt::blue, 60);
    {
        db::Statement update(office.data.IBTransaction1,
                             "update tupianb set tupian = :bytes where bianh = :code");
        update.setParam("bytes", second);
        update.setParam("code", Code);
        update.execute();
        office.data.IBTransaction1.commitRetaining();
    }
    EXPECT_EQ(GetPictureFile(office.data, Code), cachePath(Code));
    EXPECT_EQ(office.readFile("temp/" + Code + ".jpg"), first) << "a cached picture is not fetched again";
    EXPECT_EQ(GetPictureFile(office.data, Code, true), cachePath(Code));
    EXPECT_EQ(office.readFile("temp/" + Code + ".jpg"), second);

    // With the server gone, the cached copy still serves, also when Ctrl is held.
    office.losePictureDatabase();
    EXPECT_EQ(GetPictureFile(office.data, Code), cachePath(Code));
    EXPECT_EQ(GetPictureFile(office.data, Code, true), cachePath(Code));
}

// Every way to no picture ends at default.jpg, never at a file that does not exist.
TEST_F(PictureFileTest, NoPictureGivesTheDefault) {
    ASSERT_TRUE(office.storePicture("TINY", QByteArray(99, 'x')));
    ASSERT_TRUE(office.storePicture("../escape", ReportOffice::jpeg(Qt::green)));
    struct Case {
        const char* what;
        QString code;
    } cases[] = {
        {"empty", ""},
        {"the word default", "default"},
        {"no row", "NOSUCHCODE"},
        {"a stored picture under 100 bytes", "TINY"},
        {"a code leaving the cache folder", "../escape"},
        {"a code with a separator", "a/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPictureFile(office.data, c.code), defaultPicture()) << c.what;
        EXPECT_EQ(GetPictureFile(office.data, c.code, true), defaultPicture()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(cachePath("TINY")));
    EXPECT_FALSE(QFile::exists(office.path("escape.jpg")));

    office.losePictureDatabase();
    EXPECT_EQ(GetPictureFile(office.data, Code), defaultPicture()) << "unreachable and nothing cached";
    EXPECT_FALSE(QFile::exists(cachePath(Code)));
}

// A picture shrunk below 100 bytes on the server removes the stale cached copy on refresh.
TEST_F(PictureFileTest, RefreshToATinyBlobDropsTheCachedCopy) {
    ASSERT_TRUE(office.storePicture(Code, ReportOffice::jpeg(Qt::red)));
    ASSERT_EQ(GetPictureFile(office.data, Code), cachePath(Code));
    db::Statement update(office.data.IBTransaction1,
                         "update tupianb set tupian = :bytes where bianh = :code");
    update.setParam("bytes", QByteArray(10, 'x'));
    update.setParam("code", Code);
    update.execute();
    office.data.IBTransaction1.commitRetaining();
    EXPECT_EQ(GetPictureFile(office.data, Code, true), defaultPicture());
    EXPECT_FALSE(QFile::exists(cachePath(Code)));
}

} // namespace
