#include <QFile>

#include "MaterialsFixture.h"
#include "PictureCache.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/PictureStore.h"

using namespace picture;

namespace {

// The one writer of the pictures by code: what it stores, renames and removes is committed (a
// second connection sees it), the picture cache follows, and a file that holds no picture is
// refused without touching the picture stored before.
class PictureStoreTest : public MaterialsFixture {
protected:
    QString pictureFile(const QString& name, int bytes, char fill) {
        const QString path = office.path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, fill));
        return path;
    }
    // The picture of the code as another workstation reads it.
    QByteArray committed(const QString& code) {
        CatalogueDataModule other;
        other.connectPicture(office.pictureParams());
        return materialpicture::read(other, code);
    }

    PictureStore store{data};
};

TEST_F(PictureStoreTest, StoreReplacesAndRefusesWhatIsNoPicture) {
    ASSERT_TRUE(store.store("A1", pictureFile("a.jpg", 300, 'a')));
    EXPECT_EQ(committed("A1"), QByteArray(300, 'a'));
    ASSERT_TRUE(store.store("A1", pictureFile("b.jpg", 200, 'b')));
    EXPECT_EQ(committed("A1"), QByteArray(200, 'b')) << "the new picture replaces the old one";
    QFile cache(picturecache::cacheFile("A1"));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), QByteArray(200, 'b'));

    EXPECT_FALSE(store.store("A1", pictureFile("short.jpg", 99, 's')));
    EXPECT_FALSE(store.store("A1", office.path("missing.jpg")));
    EXPECT_EQ(committed("A1"), QByteArray(200, 'b')) << "a refused file leaves the stored picture";
}

TEST_F(PictureStoreTest, RenameAndRemoveByCode) {
    const QString file = pictureFile("p.jpg", 300, 'p');
    for (const char* code : {"A1", "B1", "C1"})
        ASSERT_TRUE(store.store(code, file));

    EXPECT_TRUE(store.rename("A1", "A2"));
    EXPECT_TRUE(committed("A1").isEmpty());
    EXPECT_EQ(committed("A2").size(), 300);

    store.remove({"A2", "B1"});
    EXPECT_TRUE(committed("A2").isEmpty());
    EXPECT_TRUE(committed("B1").isEmpty());
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("B1"))) << "the cache copy goes too";
    EXPECT_EQ(committed("C1").size(), 300) << "another code keeps its picture";
}

} // namespace
