#include "JourneyFixture.h"

#include <QDir>
#include <QGuiApplication>

#include "Boxes.h"
#include "KeyValueFile.h"

namespace {

// The administrator of a fresh office logs in, walks every page by its tab, leaves on the users
// page and closes the program; the next start remembers the page and the user.
TEST_F(OrderJourneyTest, AdministratorWalksEveryPageAndLeaves) {
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowTitle().startsWith("订单流程管理1.6－"));
    // The program's title captions the boxes; it is no display name, which the window system
    // would add to every window's caption after its own.
    EXPECT_TRUE(ui::applicationTitle().startsWith("订单流程管理－"));
    EXPECT_FALSE(QGuiApplication::applicationDisplayName().startsWith("订单流程管理"));
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);
    EXPECT_EQ(form->currentModule(), 1);
    EXPECT_TRUE(QDir(home() + "temp").exists());

    const QList<int> modules{1, 2, 3, 5, 4, 6, 7, 8, 9, 9, 9};
    for (int index = 0; index < OrderMainWindow::PageCount; ++index) {
        clickTab(index);
        EXPECT_EQ(form->activePageIndex(), index);
        EXPECT_EQ(form->currentModule(), modules[index]) << index;
    }
    clickTab(OrderMainWindow::UsersPage);
    EXPECT_TRUE(responder.shown().isEmpty());

    responder.onMessage("确认退出？", ui::Button::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(KeyValueFile::read(home() + login.name + ".inf").value("启动模块"), "6");
    EXPECT_EQ(lines("User.txt"), QStringList({login.name, "rir"}));

    program.reset();
    startProgram();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::UsersPage);
    EXPECT_EQ(form->currentModule(), 7);
}

} // namespace
