/*
 * Tests that every way of leaving the current tab (a mouse click, Ctrl+Tab, the arrow key on the
 * tab bar, and requestPage from code) goes through confirmPageChange. A refusal must keep the
 * current page and show the expected box. The fixture builds six tabs and installs a changing
 * handler that reads connected, loggedIn and rights each time a change is asked. Responder answers
 * the message boxes and records which ones were shown.
 */
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "GatedPageControl.h"
#include "Responder.h"
#include "picture/core/PageTable.h"
#include "picture/core/UserRights.h"
#include "picture/login/PageChangeWarning.h"

using namespace picture;

namespace {

// Six pages and the main window's gate over a rights record the test sets.
class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* caption : {"登陆", "配件资料", "产品资料", "供应商信息", "配件仓库", "系统设置"})
            pages.addTab(new QLabel(caption), caption);
        pages.resize(800, 400);
        pages.show();
        // The lambda captures this, so the gate sees the field values at the moment of the change.
        // A test may therefore flip connected, loggedIn or rights after SetUp.
        pages.setChangingHandler(
            [this](int target) { return confirmPageChange(connected, loggedIn, target, rights); });
    }

    void click(int index) {
        // Clicks the centre of the tab's rectangle. The control is sized and shown in SetUp, so
        // that rectangle has a place on screen to click.
        QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(index).center());
    }

    ui::GatedPageControl pages;
    bool connected = true;
    bool loggedIn = true;
    UserRights rights;
};

TEST_F(PageControlTest, MouseKeyboardAndCodeAskTheGate) {
    rights.bkan = true;
    rights.pjkan = true;
    struct Way {
        const char* name;
        std::function<void()> toParts;
        std::function<void()> toSuppliers;
    };
    const Way ways[] = {
        {"mouse", [&] { click(pageIndex(Page::Parts)); }, [&] { click(pageIndex(Page::Suppliers)); }},
        {"Ctrl+Tab", [&] { QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier); },
         [&] { QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier); }},
        {"arrow on the tabs", [&] { QTest::keyClick(pages.tabBar(), Qt::Key_Right); },
         [&] { QTest::keyClick(pages.tabBar(), Qt::Key_Right); }},
        {"code", [&] { pages.requestPage(pageIndex(Page::Parts)); },
         [&] { pages.requestPage(pageIndex(Page::Suppliers)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Ctrl+Tab and the Right arrow move one tab forward. Those ways reach Parts from Login and
        // Suppliers from Products only because of the tab order built in SetUp.
        pages.setCurrentIndex(pageIndex(Page::Login));
        way.toParts();
        EXPECT_EQ(pages.currentIndex(), pageIndex(Page::Parts));
        pages.setCurrentIndex(pageIndex(Page::Products));
        ui::Responder responder;
        // Only bkan and pjkan are set, so Suppliers is refused with this box.
        responder.onMessage("您的权限不能查看该页。", ui::Button::Ok);
        way.toSuppliers();
        EXPECT_EQ(pages.currentIndex(), pageIndex(Page::Products));
        // One refused attempt shows exactly one box.
        EXPECT_EQ(responder.shown().size(), 1);
    }
}

TEST_F(PageControlTest, RefusedAfterLogOutAndWhileDisconnected) {
    rights.bkan = true;
    pages.setCurrentIndex(pageIndex(Page::Products));
    loggedIn = false;
    // Logged out with empty rights, even the Login page is refused with the log-in box.
    rights = UserRights();
    {
        ui::Responder responder;
        responder.onMessage("请先登陆。", ui::Button::Ok, ui::Responder::Match::Exact);
        for (int page : {pageIndex(Page::Login), pageIndex(Page::Parts), pageIndex(Page::Settings)}) {
            click(page);
            EXPECT_EQ(pages.currentIndex(), pageIndex(Page::Products));
        }
        // Each of the three clicks was refused and showed its own box.
        EXPECT_EQ(responder.shown().size(), 3);
    }
    connected = false;
    // No answers are registered here. Any box while disconnected would be recorded and fail the
    // check below, for the click and for requestPage alike.
    ui::Responder silent; // no box at all while disconnected
    click(pageIndex(Page::Login));
    EXPECT_FALSE(pages.requestPage(pageIndex(Page::Login)));
    EXPECT_EQ(pages.currentIndex(), pageIndex(Page::Products));
    EXPECT_TRUE(silent.shown().isEmpty());
}

} // namespace
