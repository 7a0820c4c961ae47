/*
 * Tests ProductStore against a ProductsFixture database. It covers the codes proposed for new and
 * copied products, insert, update and the lock flag, and renames and deletes that must reach every
 * table of a product and its picture in the picture database. It also covers refusals when another
 * workstation got there first, and pictures stored only for open products. The store works through
 * the main transaction IBTransaction1, while the checks read pictures through IBTransaction2. The
 * last test opens real databases on a server and is skipped when none is configured.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "DatabaseSetup.h"
#include "DbError.h"
#include "ProductsFixture.h"
#include "RecordConflict.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/products/ProductStore.h"

using namespace picture;

namespace {

class ProductStoreTest : public ProductsFixture {
protected:
    // Every test gets a store bound to the fixture's main transaction and data module.
    ProductStore store{data.IBTransaction1, data};
};

// The cases show the code continues after the highest used number: with AA-20002 and AA-20003
// used, the next is AA-20004, not the unused AA-10001.
TEST_F(ProductStoreTest, AutomaticCodeIsTheNextFreeOne) {
    struct Case {
        QStringList used;
        QString expected;
    };
    const Case cases[] = {
        {{}, "AA-10001"},
        {{"AA-10001"}, "AA-10002"},
        {{"AA-10001", "AA-10002", "AA-10003"}, "AA-10004"},
        {{"AA-20002", "AA-20003"}, "AA-20004"},
    };
    for (const Case& c : cases) {
        // Clears all products so each case sees only its own codes.
        exec("delete from bombiao");
        for (const QString& code : c.used)
            addProduct(code);
        EXPECT_EQ(store.NextAutoCode(), c.expected) << c.used.join(',').toStdString();
    }
}

// Copy codes append a letter from C on, skipping used ones: AB12C and AB12D are taken, so AB12E
// follows. A 17-character code is cut to 14 before the letter, and with all twenty letters C to V
// used for X1 no code is left.
TEST_F(ProductStoreTest, CopyCodeTakesTheFirstFreeLetter) {
    addProduct("AB12");
    addProduct("AB12C");
    addProduct("AB12D");
    EXPECT_EQ(store.newBomName("AB12"), QString("AB12E"));
    EXPECT_EQ(store.newBomName("ABCDEFGHIJKLMNOPQ"), QString("ABCDEFGHIJKLMNC")) << "14 characters kept";

    for (char letter = 'C'; letter <= 'V'; ++letter)
        addProduct(QString("X1") + letter);
    EXPECT_EQ(store.newBomName("X1"), std::nullopt);
}

TEST_F(ProductStoreTest, InsertUpdateAndLock) {
    ProductRecord p;
    p.cpbh = "AB1";
    p.mingc = "戒指";
    p.lbie = ProductStore::Open;
    p.danj = 2.5;
    p.qtft = 3;
    p.jlsj = QDate(2026, 5, 1);
    p.jlz = "boss";
    p.duse = "金色";
    const int id = store.insertProduct(p);
    EXPECT_EQ(store.productId("AB1"), id);

    // The save stamps its time in its own statement.
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 41, 30));
    p.mingc = "手链";
    // zhuanse holds the save time as a DOS date-time number; fromDosDateTime turns it back into
    // the same QDateTime, and 0 into an invalid one.
    p.zhuanse = ProductStore::dosDateTime(now);
    store.updateProduct("AB1", p);
    const auto stored = store.product("AB1");
    ASSERT_TRUE(stored);
    // The update keeps the values set at insert, such as danj and jlsj, alongside the new name.
    EXPECT_EQ(stored->mingc, "手链");
    EXPECT_DOUBLE_EQ(stored->danj, 2.5);
    EXPECT_EQ(stored->jlsj, QDate(2026, 5, 1));

    EXPECT_FALSE(store.isLocked("AB1"));
    store.setLocked("AB1", true);
    EXPECT_TRUE(store.isLocked("AB1"));
    store.setLocked("AB1", false);
    EXPECT_FALSE(store.isLocked("AB1"));

    EXPECT_EQ(ProductStore::fromDosDateTime(count("select zhuanse from bombiao where cpbh='AB1'")), now);
    EXPECT_FALSE(ProductStore::fromDosDateTime(0).isValid());

    // A second insert of AB1 is refused with RequestRefused rather than a database error.
    EXPECT_THROW(store.insertProduct(p), RequestRefused) << "a code is used once";
}

// A new product whose code another workstation stored since the form was filled in is refused
// by name; the stored product keeps its values.
TEST_F(ProductStoreTest, ANewProductOfACodeStoredElsewhereIsRefusedByName) {
    // A second data module with its own connection stores N1 first, so the store's insert meets a
    // code taken elsewhere.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    ProductStore(other.IBTransaction1, other).insertProduct(ProductRecord{.cpbh = "N1", .mingc = "别处"});
    try {
        store.insertProduct(ProductRecord{.cpbh = "N1", .mingc = "这里", .jlsj = QDate::currentDate()});
        ADD_FAILURE() << "the taken code was not refused";
    } catch (const RequestRefused& refused) {
        EXPECT_TRUE(refused.message().startsWith("产品 N1 已经存在")) << refused.message().toStdString();
    }
    // Exactly one N1 row remains, and it is the other workstation's.
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='N1'"), 1);
    EXPECT_EQ(value("select mingc from bombiao where cpbh='N1'").toString(), "别处");
}

TEST_F(ProductStoreTest, RenameChangesTheCodeInEveryRowOfTheProduct) {
    const int id = addProduct("OLD1");
    addProduct("KEEP");
    addPartLineRow(id, "OLD1", "P1", 1, 0, 1);
    addProcessLineRow(id, "OLD1", "抛光", 1);
    execPicture("insert into tupianb(bianh,tupian) values('OLD1', :b)", {{"b", QByteArray(200, 'x')}});

    // Renaming moves the code in bombiao, pjyyb and gyyyb and the picture row in tupianb, which
    // lives in the picture database read through IBTransaction2.
    EXPECT_EQ(store.rename("OLD1", "NEW1"), ProductStore::RenameResult::Renamed);
    for (const char* sql :
         {"select count(*) from bombiao where cpbh='NEW1'", "select count(*) from pjyyb where cpbh='NEW1'",
          "select count(*) from gyyyb where cpbh='NEW1'"})
        EXPECT_EQ(count(sql), 1) << sql;
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='OLD1'"), 0);
    EXPECT_EQ(testsql::value(data.IBTransaction2, "select count(*) from tupianb where bianh='NEW1'").toInt(),
              1);
}

TEST_F(ProductStoreTest, RenameRefusedOrFailedChangesNothing) {
    const int id = addProduct("A1");
    addProduct("B1");
    addPartLineRow(id, "A1", "P1", 1, 0, 1);
    struct Case {
        QString newCode;
        ProductStore::RenameResult expected;
    };
    // A blank or whitespace-only code, the same code and a code already used each return their own
    // result, without an exception.
    for (const Case& c :
         {Case{"", ProductStore::RenameResult::EmptyCode}, Case{"  ", ProductStore::RenameResult::EmptyCode},
          Case{"A1", ProductStore::RenameResult::SameCode},
          Case{"B1", ProductStore::RenameResult::CodeTaken}})
        EXPECT_EQ(store.rename("A1", c.newCode), c.expected) << c.newCode.toStdString();
    EXPECT_EQ(store.rename("NONE", "C1"), ProductStore::RenameResult::NoSuchProduct);

    // The picture database holds a picture under the new code already: the picture cannot
    // move, so the product rows keep their code too.
    execPicture("insert into tupianb(bianh,tupian) values('A1', :b)", {{"b", QByteArray(200, 'a')}});
    execPicture("insert into tupianb(bianh,tupian) values('C1', :b)", {{"b", QByteArray(200, 'c')}});
    // The picture cannot move onto the existing C1 picture, and the whole rename is undone: A1 and
    // its line stay, and no C1 product appears.
    EXPECT_THROW(store.rename("A1", "C1"), db::Error);
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='A1'"), 1);
    EXPECT_EQ(count("select count(*) from pjyyb where cpbh='A1'"), 1);
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='C1'"), 0);
}

TEST_F(ProductStoreTest, DeleteRemovesTheProductWithItsLinesAndVariantsOnly) {
    const int id = addProduct("D1");
    const int other = addProduct("D2");
    // Both products get a line of each kind and a variant row, so deleting D1 must empty four
    // tables for D1's id and leave one row per table for D2.
    for (int product : {id, other}) {
        const QString code = product == id ? "D1" : "D2";
        addPartLineRow(product, code, "P1", 1, 0, 1);
        addProcessLineRow(product, code, "抛光", 1);
        exec("insert into bomyanse(ID,DUSE,QISE,XIAOGUO,MASKCODE) values(:id,'银色','无漆','默认效果',2)",
             {{"id", product}});
    }
    store.deleteProduct("D1", {});
    for (const char* table : {"bombiao", "pjyyb", "gyyyb", "bomyanse"}) {
        EXPECT_EQ(count(QString("select count(*) from %1 where id=:id").arg(table), {{"id", id}}), 0)
            << table;
        EXPECT_EQ(count(QString("select count(*) from %1 where id=:id").arg(table), {{"id", other}}), 1)
            << table;
    }
}

// Deleting one product takes its picture with it, as deleting the whole list does; another
// product's picture stays, and the shared picture transaction keeps what it holds meanwhile.
TEST_F(ProductStoreTest, DeleteRemovesTheProductsPictureOnly) {
    addProduct("D1");
    addProduct("D2");
    for (const char* code : {"D1", "D2"})
        execPicture("insert into tupianb(bianh,tupian) values(:c,:b)",
                    {{"c", code}, {"b", QByteArray(200, 'p')}});
    store.deleteProduct("D1", {});
    // Commits the shared picture transaction while keeping it open, so the counts below run after
    // the delete's picture changes; pictures gives -1 when the query returns no value.
    data.IBTransaction2.commitRetaining();
    const auto pictures = [this](const char* code) {
        const QVariant n = testsql::value(data.IBTransaction2, "select count(*) from tupianb where bianh=:c",
                                          {{"c", QString(code)}});
        return n.isValid() ? n.toInt() : -1;
    };
    EXPECT_EQ(pictures("D1"), 0);
    EXPECT_EQ(pictures("D2"), 1);
}

// A picture chosen on the page is stored after the save only while the stored product is open:
// one locked or deleted on another workstation meanwhile keeps the picture it had.
TEST_F(ProductStoreTest, APictureIsStoredOnlyWhileTheStoredProductIsOpen) {
    addProduct("S1");
    QTemporaryDir folder;
    const auto pictureFile = [&](int size) {
        const QString file = folder.filePath(QString("s1-%1.jpg").arg(size));
        QFile picture(file);
        EXPECT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray(size, 's'));
        return file;
    };
    const auto storedSize = [this] {
        data.IBTransaction2.commitRetaining();
        const QVariant n =
            testsql::value(data.IBTransaction2, "select octet_length(tupian) from tupianb where bianh='S1'");
        return n.isValid() ? n.toInt() : -1;
    };
    ASSERT_TRUE(store.storePicture("S1", pictureFile(300)));
    EXPECT_EQ(storedSize(), 300);

    // Locking S1 directly in the table, as another workstation would, makes the next picture
    // refused with a message naming the product.
    exec("update bombiao set lbie='锁定' where cpbh='S1'");
    try {
        store.storePicture("S1", pictureFile(400));
        ADD_FAILURE() << "a locked product's picture was replaced";
    } catch (const RequestRefused& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("产品 S1 已被锁定，图片没有保存。"));
    }
    EXPECT_EQ(storedSize(), 300);

    exec("delete from bombiao where cpbh='S1'");
    // With the row gone the store raises RecordConflict instead; in both refusals the stored
    // picture stays at 300 bytes.
    EXPECT_THROW(store.storePicture("S1", pictureFile(500)), db::RecordConflict);
    EXPECT_EQ(storedSize(), 300);
}

// A program on a remote server starts without the picture database: the picture is read,
// stored and removed all the same, the database opening when it is first needed.
TEST(ProductPicturesOnServer, PictureDatabaseOpensWhenFirstNeeded) {
    if (TestOffice::serverAddress().isEmpty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    TestOffice office;
    QTemporaryDir folder;
    // The folder is opened to all users, so the database server, a process apart from the test,
    // can create the files in it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const db::ConnectionParams main = TestOffice::serverParams(folder.path() + "/main.fdb");
    const db::ConnectionParams pictures = TestOffice::serverParams(folder.path() + "/picture.fdb");
    dbsetup::createDatabase(main, dbsetup::Kind::Main, sourceSchemaFolder());
    dbsetup::createDatabase(pictures, dbsetup::Kind::Picture, sourceSchemaFolder());

    CatalogueDataModule data;
    data.connectMain(main);
    data.setPictureConnection(pictures);
    // The picture connection is only configured at this point; the first read opens it.
    ASSERT_FALSE(data.IBDatabase2.isOpen());
    EXPECT_TRUE(materialpicture::read(data, "R1").isEmpty()) << "no picture yet";
    EXPECT_TRUE(data.IBDatabase2.isOpen());
    // Closing the picture connection after each step makes the next step open it again.
    data.disconnectPicture();

    const QString file = office.path("r1.jpg");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(300, 'r'));
    picture.close();
    ProductStore store(data.IBTransaction1, data);
    store.insertProduct(ProductRecord{.cpbh = "R1", .jlsj = QDate::currentDate()});
    ASSERT_TRUE(store.storePicture("R1", file));
    data.disconnectPicture();
    EXPECT_EQ(materialpicture::read(data, "R1").size(), 300);
    data.disconnectPicture();

    store.deleteProduct("R1", {});
    // Deleting the product removes its picture too, through a freshly opened picture connection.
    EXPECT_TRUE(materialpicture::read(data, "R1").isEmpty()) << "the picture went with the product";
    data.disconnectPicture();
    data.disconnectMain();
}

} // namespace
