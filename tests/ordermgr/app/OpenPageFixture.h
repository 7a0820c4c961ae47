#pragma once

#include <QAbstractButton>
#include <QStringList>

#include "../app/MainWindowFixture.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserRights.h"

// A tab that is open to everybody (the piece-rate wages, the finished-goods store) in the main
// window over a test office, shown as the active page for a user with the given rights on the
// tab's module. The order entry gives the user a start page. No box may show that the test did
// not expect.
template <class Page> class OpenPageTest : public MainWindowTest {
protected:
    Page* page = nullptr;

    void openPage(const QString& user, const QString& module, const QStringList& rights) {
        QString text;
        for (const QString& right : UserRights::rightNames())
            text += (rights.contains(right) ? module + ';' : QString()) +
                    (right == QStringLiteral("浏览") ? QStringLiteral("订单录入;") : QString()) + "!!";
        ASSERT_NO_FATAL_FAILURE(logInAndMakeWindow(user, text));
        page = installTabPage<Page>(*form);
        showPage(Page::sheetIndex);
    }

    void TearDown() override {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << "a box nobody expected";
        MainWindowTest::TearDown();
    }

    template <class T = QAbstractButton> T* control(const char* name) const {
        return controlOf<T>(page, name);
    }
    void click(const char* name) { clickOn(page, name); }
};
