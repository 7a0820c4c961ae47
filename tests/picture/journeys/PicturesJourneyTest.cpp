#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "CaptureBackend.h"
#include "JourneyFixture.h"
#include "TestPatternBackend.h"

namespace {

// The picture menu's road: a product's picture from a file and from the camera, a text written on
// it, the viewer, the batch export and the delete, by the main menu, the picture's context menu,
// keys and clicks.
class PicturesJourney : public JourneyTest {
protected:
    QString shownCode() const { return form->findChild<QLineEdit*>("Edit69")->text().trimmed(); }

    // The picture menu opened from the main menu's "图片" and one of its entries chosen.
    void chooseFromPictureMenu(const QString& caption) {
        QAction* main = nullptr;
        for (QAction* action : form->menuBar()->actions())
            if (action->text() == QStringLiteral("图片"))
                main = action;
        ASSERT_TRUE(main);
        activate();
        main->trigger();
        settle();
        auto* menu = form->findChild<QMenu*>("PopupMenu4");
        ASSERT_TRUE(menu && menu->isVisible()) << "the picture menu pops up";
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                entry = action;
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled()) << caption.toStdString();
        menu->close();
        entry->trigger();
        settle();
    }

    // The stored picture of the code, read on an attachment of the test's own.
    QImage storedPicture(const QString& code) {
        db::Attachment pictures;
        pictures.open(officeDatabase(QStringLiteral("pic")));
        db::Transaction read(pictures);
        db::Statement row(read, QStringLiteral("select tupian from tupianb where bianh=:c"));
        row.setParam(QStringLiteral("c"), code);
        row.execute();
        QImage picture;
        if (row.next())
            picture.loadFromData(row.value(0).toByteArray(), "JPEG");
        return picture;
    }
};

TEST_F(PicturesJourney, AProductsPictureFromAFileAndTheCameraWrittenOnViewedExportedAndDeleted) {
    // Saving the shown product again keeps it as it is (no new colour variant).
    responder.onMessage(QStringLiteral("当前颜色效果可能修改"), ui::Button::Yes);
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = shownCode();
    typeInto("Edit70", QStringLiteral("发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(count("select count(*) from bombiao where cpbh='" + code + "'"), 1);
    // The user looks at the saved product, which the record display shows again after a moment.
    settle(400);

    // From a file, saved with the product.
    QTemporaryDir files;
    QImage white(640, 480, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(files.filePath("new.jpg"), "JPEG"));
    responder.onFile(QStringLiteral("打开"), files.filePath("new.jpg")).once();
    chooseFromPictureMenu(QStringLiteral("添加图片"));
    focus("Edit70");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(storedPicture(code).size(), QSize(640, 480));
    settle(400);

    // A text at the right-click point: the picture's context menu, the box, Enter.
    auto* picture = find<QLabel>("Image3");
    ASSERT_TRUE(picture);
    const QImage before = picture->pixmap().toImage();
    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(30, 30));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(30, 30),
                                 picture->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(picture, &rightClick);
    settle();
    auto* pictureMenu = form->findChild<QMenu*>("PopupMenu4");
    EXPECT_TRUE(pictureMenu->isVisible()) << "the picture's context menu is the picture menu";
    pictureMenu->close();
    chooseFromPictureMenu(QStringLiteral("添加文字……"));
    auto* box = find<QLineEdit>("Edit42");
    ASSERT_TRUE(box && box->isVisible());
    QTest::keyClicks(box, "SALE");
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_FALSE(box->isVisible());
    EXPECT_NE(picture->pixmap().toImage(), before) << "the text is on the shown picture";

    // The viewer by a double click on the picture; a double click in it closes it.
    const QString viewer = whileModal([&] { doubleClick("Image3"); });
    EXPECT_EQ(viewer, QStringLiteral("PictureView PictureView"));

    // From the camera (the test pattern stands in for it): grab, then save.
    capture::TestPatternBackend camera(QSize(352, 288));
    capture::BackendOverride installed(camera);
    chooseFromPictureMenu(QStringLiteral("从摄像头获取"));
    auto* grab = form->findChild<QDialog*>("Form_cam");
    ASSERT_TRUE(grab && grab->isVisible());
    EXPECT_EQ(grab->windowTitle(), QStringLiteral("抓图"));
    auto* grabButton = grab->findChild<QPushButton*>("Button3");
    QTest::mouseClick(grabButton, Qt::LeftButton);
    settle();
    grab->close();
    activate();
    focus("Edit70");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(storedPicture(code).size(), QSize(352, 288));

    // The batch export of one picture, without the price.
    QTemporaryDir out;
    responder.onMessage(QStringLiteral("图片文件名是否包含价格？"), ui::Button::No)
        .once()
        .onInput(QStringLiteral("请输入要导出的数量"), "1")
        .once()
        .onFile(QStringLiteral("请选择一个文件夹："), out.path())
        .once();
    focus("DBGridEh10");
    chooseFromPictureMenu(QStringLiteral("批量导出图片……"));
    EXPECT_TRUE(QFile::exists(out.filePath(code + ".jpg")));

    // Deleted: the stored picture and the cached copy go.
    responder.onMessage(QStringLiteral("确实要删除当前图片？"), ui::Button::Yes).once();
    chooseFromPictureMenu(QStringLiteral("删除"));
    EXPECT_TRUE(storedPicture(code).isNull());
    EXPECT_FALSE(QFile::exists(home() + "temp/" + code + ".jpg"));
}

} // namespace
