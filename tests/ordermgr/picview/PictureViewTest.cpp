#include "ViewerFixture.h"

#include <QFile>
#include <QWheelEvent>

namespace {

void wheel(QWidget* target, int turn) {
    const QPointF at = target->rect().center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The picture opens centred at full size; each wheel step changes its size by a fifth of the size
// it has then, away from the user larger, towards smaller, and the caption gives the factor.
TEST_F(ViewerTest, WheelZoomsByAFifthOfThePresentSize) {
    open(writePicture("P.jpg", QSize(400, 300)), 1);
    QLabel* image = view->findChild<QLabel*>("Image1");
    EXPECT_EQ(view->windowTitle(), QStringLiteral("图片浏览，点击鼠标右键可在图片上添加文字。"));
    EXPECT_EQ(image->size(), QSize(400, 300));
    const QSize area = image->parentWidget()->size();
    EXPECT_EQ(image->pos(), QPoint(qRound((area.width() - 400) / 2.0), qRound((area.height() - 300) / 2.0)));
    const struct {
        int turn;
        QSize size;
        const char* factor;
    } steps[] = {{120, {480, 360}, "1.2"},
                 {120, {576, 432}, "1.4"},
                 {-120, {460, 346}, nullptr},
                 {-120, {368, 276}, "0.9"},
                 {-120, {294, 220}, "0.7"}};
    for (const auto& step : steps) {
        const QSize before = image->size();
        wheel(image, step.turn);
        EXPECT_EQ(image->size(), step.size) << "from " << before.width() << "x" << before.height();
        if (step.factor)
            EXPECT_EQ(view->windowTitle(), QStringLiteral("图片浏览 缩放：") + step.factor);
    }
}

// A text written on the picture shown at half size is drawn and remembered at the coordinates of
// the full-size picture; 保存 writes it over the file, tells the editor and closes.
TEST_F(ViewerTest, TextOnAHalfSizePictureLandsAtFullSizeAndIsSaved) {
    const QString file = writePicture("P.jpg", QSize(800, 600));
    open(file, 2);
    view->findChild<QLabel*>("Image1")->setGeometry(QRect(100, 50, 400, 300));
    EXPECT_FALSE(button("SpeedButton4")->isEnabled()) << "nothing to save yet";
    writeAt(QPoint(30, 21), "AB");
    EXPECT_EQ(view->texts(), QStringList{"60,42,AB"});
    EXPECT_TRUE(view->changed());
    const QImage wanted = expected(file, {{QPoint(60, 42), "AB"}});
    ASSERT_TRUE(button("SpeedButton4")->isEnabled());
    QTest::mouseClick(button("SpeedButton4"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(QImage(file), wanted);
    EXPECT_TRUE(reloads.isEmpty()) << "保存 posts its reload";
    settle();
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads[0].line, 2);
    EXPECT_EQ(reloads[0].file, file);
}

// The text box opens at the point of the last right click or, by 文字, 20 pixels into the picture;
// dragged, it writes where it was left; an empty box writes nothing.
TEST_F(ViewerTest, TextBoxOpensWhereAskedAndIsDragged) {
    open(writePicture("P.jpg", QSize(400, 300)), 1);
    view->findChild<QLabel*>("Image1")->move(10, 10);
    QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(textBox()->pos(), QPoint(30, 30));
    QTest::mousePress(textBox(), Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), textBox()->mapToGlobal(QPointF(45, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(textBox(), &move);
    QTest::mouseRelease(textBox(), Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_EQ(textBox()->pos(), QPoint(70, 50));
    QTest::keyClicks(textBox(), "x");
    // A left click on the picture closes the box as leaving it does.
    QTest::mouseClick(view->findChild<QLabel*>("Image1"), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(textBox()->isVisible());
    EXPECT_EQ(view->texts(), QStringList{"60,40,x"});

    QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
    QTest::keyClick(textBox(), Qt::Key_Return);
    EXPECT_EQ(view->texts().size(), 1) << "an empty box writes nothing";
}

// 保存副本 writes the first free numbered copy, which then is the viewer's file and the editor's
// line picture; the cached file itself stays as it was.
TEST_F(ViewerTest, SaveCopyWritesTheNextFreeNumber) {
    const QString file = writePicture("P.jpg", QSize(400, 300));
    writePicture("P(2).jpg", QSize(10, 10));
    const QByteArray cached = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    open(file, 3);
    writeAt(QPoint(40, 40), "copy");
    responder.onMessage("副本的修改效果将无法体现在报表中，是否继续？", ui::Button::Yes);
    QTest::mouseClick(button("SpeedButton5"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(QFileInfo::exists(path("P(3).jpg")));
    EXPECT_EQ(QImage(path("P(2).jpg")).size(), QSize(10, 10)) << "the copy there before stays";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cached);
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads[0].file, path("P(3).jpg"));
    EXPECT_EQ(reloads[0].line, 3);
}

// Closing with changes asks whether to keep a copy: Cancel stays, No drops the texts, Yes writes a
// copy. 取消更改 drops them without asking.
TEST_F(ViewerTest, ClosingWithChangesAsksForACopy) {
    const QString file = writePicture("P.jpg", QSize(400, 300));
    const QString question = QStringLiteral("图片已经更改，是否保存一个副本？");
    open(file, 1);
    writeAt(QPoint(40, 40), "a");
    responder.onMessage(question, ui::Button::Cancel).once();
    view->close();
    EXPECT_TRUE(view->isVisible());
    responder.onMessage(question, ui::Button::Yes).once();
    QTest::mouseDClick(view->findChild<QLabel*>("Image1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(QFileInfo::exists(path("P(2).jpg")));

    open(file, 1);
    writeAt(QPoint(40, 40), "b");
    responder.onMessage(question, ui::Button::No).once();
    view->close();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(QFileInfo::exists(path("P(3).jpg")));

    open(file, 1);
    writeAt(QPoint(40, 40), "c");
    QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(QFileInfo::exists(path("P(3).jpg")));
    EXPECT_EQ(responder.shown().size(), 3);
}

// Opened only to look (no file, no editor), the viewer offers neither 保存 nor 保存副本 nor the
// batch; a text written there is kept only by 另存 under a chosen name.
TEST_F(ViewerTest, ViewOnlyHasNothingToSaveOver) {
    openViewOnly(sample(QSize(400, 300)));
    for (const char* tool : {"SpeedButton1", "SpeedButton2", "SpeedButton3"})
        EXPECT_FALSE(button(tool)->isEnabled()) << tool;
    writeAt(QPoint(40, 40), "look");
    EXPECT_FALSE(item("N3")->isEnabled());
    EXPECT_FALSE(item("N6")->isEnabled());
    EXPECT_FALSE(item("N9")->isEnabled());
    EXPECT_FALSE(button("SpeedButton4")->isEnabled());
    EXPECT_FALSE(button("SpeedButton5")->isEnabled());
    ASSERT_TRUE(button("SpeedButton6")->isEnabled());
    responder.onFile("另存", path("kept.jpg"));
    QTest::mouseClick(button("SpeedButton6"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(path("kept.jpg")));
    EXPECT_FALSE(view->changed());
    view->close();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(reloads.isEmpty());
}

// A file that cannot be written is reported and nothing is lost: the viewer stays open with its
// texts.
TEST_F(ViewerTest, ASaveThatFailsKeepsTheViewerOpen) {
    const QString file = writePicture("P.jpg", QSize(400, 300));
    open(file, 1);
    view->setFileName(path("gone/P.jpg"));
    writeAt(QPoint(40, 40), "a");
    responder.onMessage("gone/P.jpg", ui::Button::Ok);
    QTest::mouseClick(button("SpeedButton4"), Qt::LeftButton);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->changed());
    EXPECT_TRUE(responder.wasShown("gone/P.jpg"));
    view->setFileName(file);
    QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
}

} // namespace
