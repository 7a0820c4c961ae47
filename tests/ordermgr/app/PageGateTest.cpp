#include "MainWindowFixture.h"

#include <QTabBar>
#include <QTest>

#include "GatedPageControl.h"
#include "KeyValueFile.h"
#include "ordermgr/common/PersonalSettings.h"

namespace {

class PageGateTest : public MainWindowTest {
protected:
    QList<int> shownPages;

    // The user's personal settings file names the page last left, as the program wrote it.
    void rememberStartPage(const QString& user, const QString& value) {
        KeyValueFile file;
        file.set("启动模块", value);
        ASSERT_TRUE(file.write(PersonalSettings::filePath(user)));
    }

    void makeRecordedWindow() {
        makeWindow();
        for (int index = 0; index < OrderMainWindow::PageCount; ++index)
            form->setPageShowHandler(index, [this, index] { shownPages << index; });
    }

    void clickTab(int index) {
        QTabBar* tabs = form->pageControl()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        settle();
    }
};

// The start page of a first login, the page shown and the show handlers that ran, for the rights
// and the page the user last left.
TEST_F(PageGateTest, StartPageByRightsAndRememberedPage) {
    struct Case {
        const char* what;
        QStringList browse, manage;
        QString remembered; // "启动模块" of the personal file; empty: no file
        int pageNumber;     // startPageNumber()
        int startModule;    // startModule() afterwards
        int activeIndex;
        QList<int> handlersRun;
        int module; // currentModule() afterwards
    };
    const QList<Case> cases{
        {"order status only", {"订单状态"}, {}, "", 5, -1, 4, {4}, 4},
        {"production messages only open that page", {"生产消息"}, {}, "", 9, -1, 8, {8}, 9},
        {"order status before processes", {"工序管理", "订单状态"}, {}, "", 5, -1, 4, {4}, 4},
        {"customers by the manage right alone", {}, {"客户管理"}, "", 1, -1, 0, {0}, 1},
        {"every process without the process module", {"全部工序"}, {}, "", 4, -1, 3, {3}, 5},
        {"remembered page kept", {"客户管理", "用户管理"}, {}, "6", 7, 6, 6, {6}, 7},
        {"remembered page without the right falls back", {}, {"客户管理"}, "6", 1, -1, 0, {0}, 1},
        {"remembered page that is no number", {"转单"}, {}, "abc", 3, -1, 2, {2}, 3},
        {"piece-rate page left: the designed page", {"订单录入", "订单状态"}, {}, "9", 10, 9, 1, {1}, 2},
        {"designed page the user may not enter runs no handler", {"订单状态"}, {}, "10", 11, 10, 1, {}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString user = QString("user%1").arg(++n);
        if (!c.remembered.isEmpty())
            rememberStartPage(user, c.remembered);
        logIn(user, c.browse, c.manage);
        makeRecordedWindow();
        shownPages.clear();

        ASSERT_TRUE(form->showStartPage());
        EXPECT_EQ(form->activePageIndex(), c.activeIndex);
        EXPECT_EQ(form->startModule(), c.startModule);
        EXPECT_EQ(shownPages, c.handlersRun);
        EXPECT_EQ(form->currentModule(), c.module);
        EXPECT_EQ(form->startPageNumber(), c.pageNumber);
        EXPECT_TRUE(form->pageShowEnabled());
        form.reset();
    }
}

// A user without any page is told so and the program ends; a re-login of such a user leaves no
// page active.
TEST_F(PageGateTest, UserWithoutPages) {
    logIn("nobody", {"$发货"});
    makeRecordedWindow();
    responder.onMessage("您的帐号没有开通，请联系管理员。", ui::Button::Ok);
    EXPECT_EQ(form->startPageNumber(), 0);
    EXPECT_FALSE(form->showStartPage());
    EXPECT_TRUE(responder.wasShown("您的帐号没有开通"));
    EXPECT_TRUE(shownPages.isEmpty());

    form->ActivatePageNumber(0);
    form->RefreshActivePage();
    EXPECT_EQ(form->activePageIndex(), -1);
    EXPECT_TRUE(shownPages.isEmpty());
}

// Clicks and keys ask the gate for the page they go to: a page without the right stays shut
// with the warning, an allowed one becomes the start page and is shown.
TEST_F(PageGateTest, GateByClickAndKeyboard) {
    logIn("status", {"订单状态"});
    makeRecordedWindow();
    ASSERT_TRUE(form->showStartPage());
    form->show();
    settle();
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::OrderStatusPage);
    shownPages.clear();
    responder.onMessage("您不能查看此页面。", ui::Button::Ok);

    clickTab(OrderMainWindow::ProcessPage);
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().last().request.caption, "权限不足");

    // Ctrl+Tab would go on to the purchased-parts page.
    QTest::keyClick(form->pageControl(), Qt::Key_Tab, Qt::ControlModifier);
    settle();
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(responder.shown().size(), 2);
    EXPECT_TRUE(shownPages.isEmpty());
    EXPECT_EQ(form->startModule(), -1);

    // The piece-rate page needs no right; it keeps the module shown before.
    clickTab(OrderMainWindow::PieceRatePage);
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::PieceRatePage);
    EXPECT_EQ(form->startModule(), OrderMainWindow::PieceRatePage);
    EXPECT_EQ(shownPages, QList<int>{OrderMainWindow::PieceRatePage});
    EXPECT_EQ(form->currentModule(), 4);
    EXPECT_EQ(responder.shown().size(), 2);
}

// A re-login switches to the new user's start page, a remembered piece-rate page included.
TEST_F(PageGateTest, ReloginSwitchesToTheNewStartPage) {
    logIn("first", {"客户管理"});
    makeRecordedWindow();
    ASSERT_TRUE(form->showStartPage());
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);

    rememberStartPage("second", "9");
    logIn("second", {"订单录入"});
    form->LoadPersonalSettings();
    shownPages.clear();
    form->ActivatePageNumber(form->startPageNumber());
    form->RefreshActivePage();
    EXPECT_EQ(form->activePageIndex(), OrderMainWindow::PieceRatePage);
    EXPECT_EQ(shownPages, QList<int>{OrderMainWindow::PieceRatePage});
}

} // namespace
