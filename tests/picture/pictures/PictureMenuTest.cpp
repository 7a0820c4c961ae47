/*
 * Exercises the picture menu of the parts and products pages: batch export to a folder, deleting a
 * picture under locks and rights, saving copies under proposed names, fetching into the cache, and
 * loading a file as the pending picture. Each test seeds records and stored pictures through the
 * fixture, shows one, then triggers a menu entry. A responder answers the boxes and dialogs the
 * entry raises. Results are judged by the stored picture, the cache file, the files in temporary
 * folders and the texts the responder recorded.
 */
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>

#include "PictureCache.h"
#include "PicturesFixture.h"
#include "picture/materials/MaterialPicture.h"

namespace {

// Adds a sorted file listing and the batch-export helper on top of the pictures fixture.
class PictureMenuTest : public PicturesFixture {
protected:
    // Sorting makes comparisons independent of the directory's listing order; only plain files are
    // counted.
    QStringList exported(const QString& folder) const {
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        return files;
    }
    // The batch export as the user answers it.
    void exportPictures(bool withPrices, const QString& count, const QString& folder) {
        // Each answer is consumed once, in the order the export asks: prices in names, then the
        // count, then the folder. They are registered before the trigger so the command never
        // waits on a real dialog.
        responder.onMessage("图片文件名是否包含价格？", withPrices ? ui::Button::Yes : ui::Button::No)
            .once()
            .onInput("请输入要导出的数量", count)
            .once()
            .onFile("请选择一个文件夹：", folder)
            .once();
        // settle() waits for the export to finish before the folder is listed.
        entry("N144")->trigger();
        settle();
    }
};

TEST_F(PictureMenuTest, BatchExportWritesAtMostTwentyAndStopsAfterTheLastRecord) {
    // 25 parts with pictures and prices of their own; the list's order decides what follows.
    for (int i = 1; i <= 25; ++i) {
        // Codes run P01 to P25, zero-padded to two digits, each priced at i + 0.25, e.g. P07 at
        // 7.25.
        const QString code = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        addPart(code, i + 0.25);
        storePicture(code, jpeg(QSize(30, 20)));
    }
    showPart("P01");
    db::Dataset& list = parts().partsList();
    // The list is put on its first row and the page shown from it, so the export starts at the
    // list's first record.
    list.first();
    parts().showCurrentPart();
    QStringList order;
    // Reading every row's code captures the list's order, from which the expected names are built.
    for (int row = 0; row < list.rowCount(); ++row)
        order << list.value(row, "ljbh").toString().trimmed();
    ASSERT_EQ(order.size(), 25);

    // 50 asked, 20 written, each under the price its own record shows.
    QTemporaryDir first;
    exportPictures(true, "50", first.path());
    QStringList expected;
    // Each name takes the code's own number as price with four decimals, e.g. P07 gives
    // P07(7.2500).jpg, and only the first 20 rows are expected although 50 were asked.
    for (int row = 0; row < 20; ++row)
        expected << QStringLiteral("%1(%2.2500).jpg").arg(order[row]).arg(order[row].mid(1).toInt());
    expected.sort();
    EXPECT_EQ(exported(first.path()), expected);
    // The first exported file must match the stored picture's size.
    EXPECT_EQ(QFile(first.filePath(expected.first())).size(), storedPicture(order[0]).size());
    // One document opened through the recorder stands for the folder being opened after the
    // export.
    EXPECT_EQ(recorder.documents().size(), 1) << "the folder is opened";
    EXPECT_TRUE(form->RecordDisplayEnabled);

    // From the third last record: three written, the list stays on the last.
    list.moveTo(22);
    QTemporaryDir second;
    exportPictures(false, "5", second.path());
    EXPECT_EQ(exported(second.path()),
              (QStringList{order[22] + ".jpg", order[23] + ".jpg", order[24] + ".jpg"}));
    // The export leaves the list's current row on the last record it reached.
    EXPECT_EQ(list.currentRow(), 24);

    // Nothing asked, nothing written; a count that is no number is refused.
    QTemporaryDir third;
    // An empty count writes nothing; the next call also needs the invalid-integer box answered.
    exportPictures(false, "", third.path());
    responder.onMessage("不是一个有效的整数", ui::Button::Ok);
    exportPictures(false, "abc", third.path());
    EXPECT_TRUE(exported(third.path()).isEmpty());
    EXPECT_TRUE(responder.wasShown("“abc”不是一个有效的整数。"));
}

// A2 has no stored picture and ../A3 names a path, so both are skipped and only A1's file is
// written.
TEST_F(PictureMenuTest, ExportSkipsRecordsWithoutPictureAndCodesThatWouldLeaveTheFolder) {
    addPart("A1", 1);
    addPart("A2", 1);
    addPart("../A3", 1);
    storePicture("A1", jpeg(QSize(30, 20)));
    storePicture("../A3", jpeg(QSize(30, 20)));
    showPart("A1");
    parts().partsList().first();
    QTemporaryDir root;
    // Exporting into a subfolder lets the test see any file that a code like ../A3 would drop into
    // the root.
    QDir(root.path()).mkdir("out");
    exportPictures(false, "3", root.filePath("out"));
    EXPECT_EQ(exported(root.filePath("out")), QStringList{"A1.jpg"});
    EXPECT_EQ(exported(root.path()), QStringList{}) << "nothing lands beside the folder";
}

TEST_F(PictureMenuTest, DeletingAPictureRespectsTheLockAndTakesTheCacheFileAlong) {
    // L1 is added as locked and F1 without a lock value, so the lock alone separates the two
    // deletes.
    addPart("L1", 1, QStringLiteral("锁定"));
    addPart("F1", 1);
    for (const QString code : {"L1", "F1"})
        storePicture(code, jpeg(QSize(30, 20)));

    // A locked part's picture stays, with its cache file.
    showPart("L1");
    ASSERT_TRUE(QFile::exists(picturecache::cacheFile("L1")));
    // The delete question is accepted and the refusal box acknowledged, both registered before the
    // trigger.
    responder.onMessage("确实要删除当前图片？", ui::Button::Yes)
        .onMessage("当前资料已经被锁定或者图片不存在", ui::Button::Ok);
    entry("N32")->trigger();
    EXPECT_TRUE(responder.wasShown("当前资料已经被锁定或者图片不存在"));
    EXPECT_FALSE(storedPicture("L1").isEmpty());
    EXPECT_TRUE(QFile::exists(picturecache::cacheFile("L1")));

    // An open part's picture goes, and so does its cache file.
    showPart("F1");
    ASSERT_TRUE(QFile::exists(picturecache::cacheFile("F1")));
    // Counting boxes before this delete shows that a delete that goes through adds only the
    // question.
    const int refusals = int(responder.shown().size());
    entry("N32")->trigger();
    EXPECT_EQ(responder.shown().size(), refusals + 1) << "only the question";
    EXPECT_TRUE(storedPicture("F1").isEmpty());
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("F1")));

    // Without the delete right nothing goes either.
    storePicture("F1", jpeg(QSize(30, 20)));
    // F1 is still unlocked, so the turned-off parts delete right alone must keep the picture.
    rights.partsDelete = false;
    entry("N32")->trigger();
    EXPECT_FALSE(storedPicture("F1").isEmpty());
}

TEST_F(PictureMenuTest, TheProductPictureIsDeletedOnlyWithTheRightToWriteTheProduct) {
    addProduct("C1");
    storePicture("C1", jpeg(QSize(30, 20)));
    // With bxie off, the delete is refused with the same box a lock gives.
    rights.bxie = false;
    showProduct("C1");
    responder.onMessage("确实要删除当前图片？", ui::Button::Yes)
        .onMessage("当前资料已经被锁定或者图片不存在", ui::Button::Ok);
    entry("N32")->trigger();
    EXPECT_FALSE(storedPicture("C1").isEmpty());
    EXPECT_TRUE(responder.wasShown("当前资料已经被锁定或者图片不存在"));

    rights.bxie = true;
    showProduct("C1");
    entry("N32")->trigger();
    EXPECT_TRUE(storedPicture("C1").isEmpty());
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("C1")));
}

// A second data module writes the lock straight into the tables after this page already shows the
// record open. The delete must therefore go by the stored lock, not the page's field.
TEST_F(PictureMenuTest, APictureIsDeletedOnlyWhileTheStoredLockAllows) {
    // Another workstation locks the part or product after this one showed it open.
    picture::CatalogueDataModule other;
    other.connectMain(office.mainParams());
    addPart("A1001", 1);
    addProduct("C1");
    struct Case {
        const char* code;
        std::function<void()> show;
        const char* lockElsewhere;
        const char* lockField;
        const char* named;
    };
    // Each case pairs a way to show the record with an update that locks it elsewhere, the page
    // field showing the lock, and the name used in the refusal text.
    const Case cases[] = {
        {"A1001", [&] { showPart("A1001"); }, "update ljxinxib set suxs='锁定' where ljbh='A1001'", "Edit56",
         "配件 A1001"},
        {"C1", [&] { showProduct("C1"); }, "update bombiao set lbie='锁定' where cpbh='C1'", "Edit71",
         "产品 C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        storePicture(c.code, jpeg(QSize(30, 20)));
        c.show();
        ASSERT_NE(edit(c.lockField), nullptr);
        EXPECT_EQ(edit(c.lockField)->text(), QStringLiteral("开放"));
        testsql::exec(other.IBTransaction1, c.lockElsewhere);
        responder.onMessage("确实要删除当前图片？", ui::Button::Yes)
            .once()
            .onMessage(c.named, ui::Button::Ok)
            .once();
        entry("N32")->trigger();
        EXPECT_TRUE(
            responder.wasShown(QString::fromUtf8(c.named) + QStringLiteral(" 已被锁定，图片没有删除")));
        EXPECT_FALSE(storedPicture(c.code).isEmpty()) << "nothing deleted";
        // After the refused delete the page's lock field shows the stored value instead of the
        // stale open one.
        EXPECT_EQ(edit(c.lockField)->text(), QStringLiteral("锁定")) << "the page shows the stored lock";
    }
}

// The long code lets the short variants cut it, and the 800 × 600 picture is larger than the
// page's copy, so a copy written at 800 × 600 must come from the picture itself.
TEST_F(PictureMenuTest, CopiesAreSavedAtThePicturesOwnSizeUnderTheNamesTheUserGives) {
    addProduct("LONGCODE123");
    storePicture("LONGCODE123", jpeg(QSize(800, 600)));
    showProduct("LONGCODE123");
    ASSERT_LT(image("Image3")->pixmap().width(), 800) << "the page shows a smaller copy";

    QTemporaryDir folder;
    struct Case {
        QAction* entry;
        const char* proposed;
        const char* chosen;
        const char* written;
    } cases[] = {
        {form->Commands->SaveAsWholeEntry, "LONGCODE123", "full.jpeg", "full.jpeg.jpg"},
        {entry("N39"), "LONGCODE", "short.JPG", "short.JPG"},
        {entry("N103"), "LONGCODE123(12.5)", "a", "a.jpg"},
        {entry("N104"), "LONGCODE(12.5)", "b.jpg", "b.jpg"},
    };
    for (const Case& c : cases) {
        // The price as the user sees it (the page works it out again now and then).
        edit("Edit40")->setText("12.5");
        // The dialog answer is consumed once per entry; its preset is the proposed name checked
        // next.
        responder.onFile("另存为", folder.filePath(c.chosen)).once();
        c.entry->trigger();
        settle();
        ASSERT_FALSE(responder.shown().isEmpty());
        EXPECT_EQ(responder.shown().last().request.preset, QString::fromUtf8(c.proposed));
        const QString written = folder.filePath(c.written);
        QImageReader reader(written);
        EXPECT_EQ(reader.format(), "jpeg") << c.written;
        EXPECT_EQ(reader.size(), QSize(800, 600)) << c.written;
        EXPECT_EQ(lastNotice(), QStringLiteral("文件: ") + written + QStringLiteral(" 保存成功。"));
    }

    // On the parts page the part's code is proposed, and a code that names a path proposes nothing.
    addPart("../X", 1);
    addPart("Q7", 1);
    // The dialog is answered with an empty name, so only the preset it opened with is compared.
    for (const char* code : {"Q7", "../X"}) {
        showPart(code);
        responder.onFile("另存为", QString()).once();
        menu->saveFullCopy();
        EXPECT_EQ(responder.shown().last().request.preset, QString(code) == "Q7" ? "Q7" : "") << code;
    }
}

// K1's stored picture is fetched into its cache file and that path returned. An existing file is
// returned unchanged, and a path-like code or one with no picture returns an empty string.
TEST_F(PictureMenuTest, CachePictureFetchesOnceAndOnlyUnderSafeNames) {
    storePicture("K1", jpeg(QSize(30, 20), Qt::red));
    storePicture("../K2", jpeg(QSize(30, 20)));
    const QString file = menu->CachePicture("K1");
    ASSERT_EQ(file, picturecache::cacheFile("K1"));
    QFile cached(file);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), storedPicture("K1"));
    cached.close();

    // A file that is there is used as it is.
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(QByteArray(200, 'k'));
    cached.close();
    EXPECT_EQ(menu->CachePicture("K1"), file);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), QByteArray(200, 'k'));

    EXPECT_EQ(menu->CachePicture("../K2"), QString());
    EXPECT_EQ(menu->CachePicture("NONE"), QString());
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("NONE")));
    // The ../K2 code must leave no K2.jpg in the home folder either.
    EXPECT_FALSE(QFile::exists(office.home() + "K2.jpg"));
}

// A loaded file becomes pending, is shown and enables saving. A file holding no picture is refused
// by name, and a locked product refuses the command before any dialog.
TEST_F(PictureMenuTest, ALoadedFileBecomesThePendingPictureWithTheRightOnly) {
    addProduct("C1");
    showProduct("C1");
    QTemporaryDir folder;
    const QString file = folder.filePath("new.jpg");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg(QSize(64, 48), Qt::green));
    out.close();

    // The save button is turned off first, so its enabling can only come from the load.
    form->Commands->SaveButton->setEnabled(false);
    responder.onFile("打开", file).once();
    entry("N112")->trigger();
    EXPECT_EQ(form->productsPage()->editor().PendingPicturePath, file);
    EXPECT_EQ(shownpicture::picture(image("Image3")).size(), QSize(64, 48));
    EXPECT_TRUE(form->Commands->SaveButton->isEnabled());
    form->productsPage()->saveCommand();
    // The stored picture's size equals the loaded file's size.
    EXPECT_EQ(storedPicture("C1").size(), QFileInfo(file).size());

    // A file that holds no picture ends the command with its name; nothing pending.
    const QString broken = folder.filePath("broken.jpg");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    responder.onFile("打开", broken).once().onMessage("图片文件无法读取", ui::Button::Ok);
    // N33 also opens a file dialog, here given the broken file; the failure box names the file
    // after a colon.
    entry("N33")->trigger();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("图片文件无法读取：") + broken));
    EXPECT_TRUE(form->productsPage()->editor().PendingPicturePath.isEmpty());

    // A locked product refuses the command before the dialog.
    addProduct("C2", QStringLiteral("锁定"));
    showProduct("C2");
    // Counting boxes before the trigger shows the locked product raises no dialog, only the
    // notice.
    const int boxes = int(responder.shown().size());
    entry("N112")->trigger();
    EXPECT_EQ(lastNotice(), QStringLiteral("拒绝访问，原因：权限不够"));
    EXPECT_EQ(responder.shown().size(), boxes);
}

} // namespace
