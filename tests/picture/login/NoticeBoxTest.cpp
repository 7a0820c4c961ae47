#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "picture/common/NoticeBox.h"

using namespace picture;

namespace {

void ticks(NoticeBox& box, int count) {
    for (int i = 0; i < count; ++i)
        box.countDown();
}

TEST(NoticeBoxTest, ShowsAtOnceAndCountsDown29Seconds) {
    NoticeBox box;
    box.ShowNotice("已保存");
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.countdownRunning());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.size(), QSize(599, 85));
    EXPECT_EQ(box.text(), "已保存");

    box.countDown();
    EXPECT_EQ(box.secondsText(), "28");
    ticks(box, 27);
    EXPECT_EQ(box.secondsText(), "1");
    EXPECT_TRUE(box.isVisible());
    box.countDown();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.countdownRunning());
    EXPECT_EQ(box.secondsText(), "29");
}

// A second notice replaces the text but goes on with the countdown of the first.
TEST(NoticeBoxTest, NewNoticeDoesNotRestartTheCountdown) {
    NoticeBox box;
    box.ShowNotice("第一");
    ticks(box, 10);
    box.ShowNotice("第二");
    EXPECT_EQ(box.text(), "第二");
    EXPECT_EQ(box.secondsText(), "19");
    ticks(box, 18);
    EXPECT_TRUE(box.isVisible());
    box.countDown();
    EXPECT_FALSE(box.isVisible());
}

// However the box is closed, the next notice lasts the full 29 seconds again.
TEST(NoticeBoxTest, ClosingWays) {
    struct Way {
        const char* name;
        std::function<void(NoticeBox&)> close;
    };
    const Way ways[] = {
        {"关闭", [](NoticeBox& box) { QTest::mouseClick(box.findChild<QLabel*>("Label4"), Qt::LeftButton); }},
        {"corner",
         [](NoticeBox& box) { QTest::mouseClick(box.findChild<QLabel*>("Label3"), Qt::LeftButton); }},
        {"Enter", [](NoticeBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"keypad Enter", [](NoticeBox& box) { QTest::keyClick(&box, Qt::Key_Enter); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        NoticeBox box;
        box.ShowNotice("一");
        ticks(box, 20);
        way.close(box);
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(box.countdownRunning());
        box.ShowNotice("二");
        ticks(box, 28);
        EXPECT_TRUE(box.isVisible());
        box.countDown();
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(NoticeBoxTest, DraggedByItsPicture) {
    NoticeBox box;
    box.ShowNotice("拖动");
    const QPoint before = box.pos();
    QTest::mousePress(box.findChild<QLabel*>("Image1"), Qt::LeftButton, {}, QPoint(100, 40));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 70),
                     box.findChild<QLabel*>("Image1")->mapToGlobal(QPointF(160, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.findChild<QLabel*>("Image1"), &move);
    QTest::mouseRelease(box.findChild<QLabel*>("Image1"), Qt::LeftButton, {}, QPoint(160, 70));
    EXPECT_EQ(box.pos(), before + QPoint(60, 30));
    EXPECT_TRUE(box.isVisible());
}

TEST(NoticeBoxTest, ShowNoticeUsesTheProgramsBox) {
    NoticeBox first;
    ShowNotice("全局");
    EXPECT_EQ(NoticeBox::instance(), &first);
    EXPECT_EQ(first.text(), "全局");
    EXPECT_TRUE(first.isVisible());
}

// A box or a menu opened while the notice counts down is never covered by it: the notice steps
// aside while they are open and comes back, counting on, when the last one closes. A notice that
// comes meanwhile waits for them too.
TEST(NoticeBoxTest, StepsAsideForBoxesAndMenus) {
    NoticeBox box;
    box.ShowNotice("设置有误");
    box.countDown();

    QDialog question;
    question.setModal(true);
    question.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible()) << "the notice covers the box";
    EXPECT_TRUE(box.countdownRunning());

    QMenu menu;
    menu.addAction("退出");
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    box.ShowNotice("第二");
    EXPECT_FALSE(box.isVisible());
    menu.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible()) << "back while the box is still open";

    question.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.text(), "第二");
    EXPECT_EQ(box.secondsText(), "28");

    // A box that opens and closes without a notice showing changes nothing.
    ticks(box, 28);
    EXPECT_FALSE(box.isVisible());
    question.show();
    question.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible());
}

} // namespace
