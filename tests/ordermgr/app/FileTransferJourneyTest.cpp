#include "JourneyFixture.h"

#include <QListView>
#include <QPushButton>

#include "ordermgr/messenger/MessengerWindow.h"

namespace {

// The administrator of a fresh office opens the messenger with F2 and presses "传文件…" while the
// list shows nobody but everybody: files go to one user only. (Sending to another workstation is
// walked by the order program's two copies on loopback, FileTransferLoopbackTest.)
TEST_F(OrderJourneyTest, MessengerSendsFilesToOneUserOnly) {
    QTest::keyClick(form, Qt::Key_F2);
    settle();
    MessengerWindow* messenger = program->messenger();
    ASSERT_TRUE(messenger->isVisible());
    ASSERT_EQ(messenger->findChild<QListView*>("ListBox1")->model()->rowCount(), 1);
    responder.onMessage("只能向单个用户发送文件。", ui::Button::Ok);
    auto* button = messenger->findChild<QPushButton*>("Button2");
    ASSERT_TRUE(button && button->isVisible());
    EXPECT_EQ(button->text(), "传文件…");
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().at(0).request.caption, "文件发送");
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "TFormSendfile");
}

} // namespace
