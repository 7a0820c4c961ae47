#include <QMenu>
#include <QTimer>
#include <QWheelEvent>

#include "PicturesFixture.h"
#include "picture/pictures/PictureViewer.h"

namespace {

class PictureTextAndViewerTest : public PicturesFixture {
protected:
    void SetUp() override {
        PicturesFixture::SetUp();
        if (HasFatalFailure())
            return;
        addProduct("C1");
        storePicture("C1", jpeg(QSize(800, 600)));
        showProduct("C1");
    }

    // How dark the darkest pixel of the rectangle is (0 white, 255 black).
    static int darkness(const QImage& picture, const QRect& area) {
        int darkest = 0;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                darkest = qMax(darkest, 255 - qGray(picture.pixel(x, y)));
        return darkest;
    }
};

// The text typed at a right-click point lands on the picture at the box's place scaled to the
// picture: (box left − picture left − 4, box top − picture top) × picture size ÷ shown size.
TEST_F(PictureTextAndViewerTest, TextTypedAtTheRightClickPointLandsThereOnThePicture) {
    QLabel* picture = image("Image3");
    QRect shown;
    struct Case {
        QPoint click;
        QPoint drag;
        const char* text;
    } cases[] = {{QPoint(40, 30), QPoint(), "WW"}, {QPoint(20, 60), QPoint(25, 15), "MM"}};
    for (const Case& c : cases) {
        // The page may still be laying itself out: the picture's place is read once it is still.
        settle();
        shown = shownpicture::shownRect(picture);
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_LT(shown.width(), 800) << "the page shows a smaller copy";
        QTest::mousePress(picture, Qt::RightButton, {}, shown.topLeft() + c.click);
        QTest::mouseRelease(picture, Qt::RightButton, {}, shown.topLeft() + c.click);
        settle();
        if (QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            popup->close();
        entry("N145")->trigger();
        QLineEdit* box = edit("Edit42");
        ASSERT_TRUE(box->isVisible());
        const QPoint offset = picture->mapTo(form.get(), shown.topLeft());
        EXPECT_EQ(box->pos(), offset + c.click);

        if (!c.drag.isNull()) {
            // Dragged as a window by its caption.
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5) + c.drag,
                             box->mapToGlobal(QPointF(5, 5) + c.drag), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(box, &move);
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5) + c.drag);
            EXPECT_EQ(box->pos(), offset + c.click + c.drag);
        }
        const QImage before = shownpicture::picture(picture);
        box->setText(QString::fromUtf8(c.text));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());

        const QImage after = shownpicture::picture(picture);
        ASSERT_EQ(after.size(), QSize(800, 600)) << "texts are written on the picture at its own size";
        const QPoint box_ = c.click + c.drag;
        const QPoint at(qRound((box_.x() - 4) * 800.0 / shown.width()),
                        qRound(box_.y() * 600.0 / shown.height()));
        const QRect expected(at, QSize(40, 19));
        EXPECT_GT(darkness(after, expected), 128) << c.text << " at " << at.x() << "," << at.y();
        EXPECT_LT(darkness(before, expected), 40) << "the place was white before";
        // Nothing to the left or above the text's place.
        EXPECT_LT(darkness(after, QRect(at.x() - 30, at.y(), 27, 19)), 40) << c.text;
        EXPECT_LT(darkness(after, QRect(at.x(), at.y() - 30, 40, 27)), 40) << c.text;
    }

    // The price goes to (30, height ÷ 1.25).
    edit("Edit40")->setText("88.8");
    entry("N147")->trigger();
    const QImage priced = shownpicture::picture(picture);
    EXPECT_GT(darkness(priced, QRect(30, 480, 40, 19)), 128);
    EXPECT_LT(darkness(priced, QRect(0, 480, 28, 19)), 40);
}

TEST_F(PictureTextAndViewerTest, AnEmptyBoxDrawsNothingAndAClickOnThePictureHidesIt) {
    QLabel* picture = image("Image3");
    const QImage before = shownpicture::picture(picture);
    entry("N145")->trigger();
    QLineEdit* box = edit("Edit42");
    box->clear();
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(shownpicture::picture(picture), before);
}

// The viewer opened by a double click on the picture: the picture at its own size in the middle,
// the wheel, the caption, Ctrl+S, no texts while it is open, a double click to close.
TEST_F(PictureTextAndViewerTest, TheViewerZoomsSavesAndClosesByDoubleClick) {
    QStringList seen;
    QTimer user;
    user.setSingleShot(true);
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* view = qobject_cast<PictureViewer*>(QApplication::activeModalWidget());
        if (!view) {
            seen << "no viewer";
            return;
        }
        seen << view->windowTitle();
        EXPECT_EQ(view->findChild<QLabel*>("Image1")->size(), QSize(800, 600));
        EXPECT_EQ(view->findChild<QLabel*>("Image1")->geometry().center(), view->rect().center())
            << "centred";
        EXPECT_EQ(view->palette().color(QPalette::Window), QColor(Qt::black));
        const QRect start = view->findChild<QLabel*>("Image1")->geometry();
        const auto turn = [view](int delta) {
            const QPointF at = view->rect().center();
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        };
        turn(120);
        seen << view->windowTitle();
        EXPECT_EQ(view->findChild<QLabel*>("Image1")->size(), QSize(960, 720));
        EXPECT_EQ(view->findChild<QLabel*>("Image1")->pos().y(), start.top() - 60);
        turn(-120);
        turn(-120);
        seen << view->windowTitle();

        // Ctrl+S is the main window's "另存简+单价"; texts wait until the viewer is closed.
        responder.onFile("另存为", QString()).once();
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        responder.onMessage("请先关当前页面。", ui::Button::Ok).once();
        entry("N145")->trigger();
        EXPECT_FALSE(edit("Edit42")->isVisible());

        QTest::mouseDClick(view->findChild<QLabel*>("Image1"), Qt::LeftButton);
    });
    user.start();
    QTest::mouseDClick(image("Image3"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, (QStringList{"PictureView", "图片浏览 缩放：1.2", "图片浏览 缩放：0.8"}));
    EXPECT_TRUE(responder.wasShown("请先关当前页面。"));
    ASSERT_FALSE(responder.shown().isEmpty());
    bool saveAsked = false;
    for (const ui::Responder::Shown& box : responder.shown())
        saveAsked = saveAsked || (box.request.caption == "另存为" &&
                                  box.request.preset == "C1(" + edit("Edit40")->text().trimmed() + ")");
    EXPECT_TRUE(saveAsked) << "Ctrl+S proposes the short code with the price";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed and released";
    EXPECT_EQ(menu->viewer(), nullptr);
}

} // namespace
