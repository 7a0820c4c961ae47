/*
 * Tests the idle standby check against a fake host that records what the check asks of the main
 * window and data module, while holding real attachments to the test office's main and picture
 * databases. Each IdleStandby gets an idle source that reads a millisecond count set by the test,
 * so checkIdle decides from that number alone. The tests then read the host's flags, counters and
 * open attachments. Separate tests cover the grey conversion of the login image and the
 * process-wide IdleClock, which is fed by real Qt input events.
 */
#include <QColor>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "DbError.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/app/IdleStandby.h"
#include "picture/core/IdleClock.h"
#include "picture/core/PageTable.h"
#include "picture/core/UserRights.h"

using namespace picture;

namespace {

// The main window and data module as the idle check sees them, over the office's two databases.
class Host : public StandbyHost {
public:
    // Connects in the constructor so every host starts like a running program: both attachments
    // open, both transactions started and connects already at 1. StandbyAndReturn relies on this
    // when it expects the count to still be 1 after a further idle tick.
    explicit Host(const TestOffice& office)
        : mainParams(office.mainParams()), pictureParams(office.pictureParams()) {
        connectDatabases();
        connected = true;
    }

    bool RemoteServerMode() const override { return remote; }
    bool ServerConnected() const override { return connected; }
    void setServerConnected(bool value) override { connected = value; }
    void disconnectDatabases() override {
        // Commits both transactions before closing the attachments; the tests then check isOpen on
        // both to see that standby really dropped the connections.
        mainTransaction.commit();
        pictureTransaction.commit();
        main.close();
        picture.close();
    }
    void connectDatabases() override {
        // failConnect makes reconnection fail the way a lost network would, throwing before either
        // attachment is touched and before connects is counted.
        if (failConnect)
            throw db::Error("Unable to complete network request to host");
        main.open(mainParams);
        picture.open(pictureParams);
        mainTransaction.start();
        pictureTransaction.start();
        ++connects;
    }
    int currentPage() const override { return page; }
    void showPage(int index) override { page = index; }
    int startPageTag() const override { return tag; }
    void setStartPageTag(int value) override { tag = value; }
    void showStandbyPanel(const QString& text) override {
        panelVisible = true;
        panelText = text;
    }
    void hideStandbyPanel() override { panelVisible = false; }
    void GreyLoginImage() override { grey = true; }
    void loadLoginImage() override { grey = false; }
    // An enabled login button stands for nobody being logged in, so setting loggedIn to false
    // makes the check treat the return as happening before login.
    bool loginButtonEnabled() const override { return !loggedIn; }
    void logOut() override { ++logOuts; }

    db::ConnectionParams mainParams, pictureParams;
    db::Attachment main, picture;
    db::Transaction mainTransaction{main}, pictureTransaction{picture};
    bool remote = false, connected = false, failConnect = false, loggedIn = true;
    bool panelVisible = false, grey = false;
    QString panelText;
    // page starts at the login page index and tag at 0; the check is seen storing the page it left
    // in tag and clearing it on return.
    int page = pageIndex(Page::Login), tag = 0, connects = 0, logOuts = 0;
};

class IdleStandbyTest : public ::testing::Test {
protected:
    IdleStandbyTest() {
        // Every check made by the fixture's standby reads idle, so a test drives it just by
        // assigning milliseconds before calling checkIdle.
        standby.setIdleSource([this] { return idle; });
    }
    TestOffice office;
    Host host{office};
    IdleStandby standby{host};
    qint64 idle = 0;
};

TEST_F(IdleStandbyTest, IdleLimits) {
    struct Case {
        bool remote;
        qint64 idle;
        bool standby;
    };
    // Boundary pairs: locally a standby needs more than 300000 ms idle, remotely more than 60000
    // ms; so 60001 locally and 0 remotely stay connected.
    const Case cases[] = {{false, 300000, false}, {false, 300001, true}, {true, 60000, false},
                          {true, 60001, true},    {false, 60001, false}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        // A fresh host and check per case, because a standby disconnects the host and a later case
        // would otherwise start disconnected.
        Host h(office);
        h.remote = c.remote;
        IdleStandby check(h);
        // The lambda captures c by reference, and check is destroyed at the end of the same
        // iteration.
        check.setIdleSource([&] { return c.idle; });
        check.checkIdle();
        EXPECT_EQ(h.connected, !c.standby);
        EXPECT_EQ(h.main.isOpen(), !c.standby);
    }
}

// Away from the products page for long: standby on the login page; back at the keyboard: the
// connections come back and so does the products page, still logged in.
TEST_F(IdleStandbyTest, StandbyAndReturn) {
    host.page = pageIndex(Page::Products);
    idle = 300001;
    standby.checkIdle();
    EXPECT_FALSE(host.connected);
    EXPECT_FALSE(host.main.isOpen());
    EXPECT_FALSE(host.picture.isOpen());
    EXPECT_EQ(host.page, pageIndex(Page::Login));
    // The products page index is kept in tag so that the return can go back to it.
    EXPECT_EQ(host.tag, pageIndex(Page::Products));
    EXPECT_TRUE(host.panelVisible);
    EXPECT_EQ(host.panelText, "待机中……");
    EXPECT_TRUE(host.grey);

    idle = 400000; // still away: nothing more happens
    standby.checkIdle();
    // connects is still 1 from the constructor: a second over-limit tick neither disconnects again
    // nor reconnects.
    EXPECT_EQ(host.connects, 1);

    idle = 10;
    standby.checkIdle();
    EXPECT_TRUE(host.connected);
    EXPECT_TRUE(host.main.isOpen());
    EXPECT_TRUE(host.picture.isOpen());
    EXPECT_EQ(host.page, pageIndex(Page::Products));
    EXPECT_EQ(host.tag, 0);
    EXPECT_FALSE(host.panelVisible);
    EXPECT_FALSE(host.grey);
    EXPECT_EQ(host.logOuts, 0);
    EXPECT_TRUE(standby.timer_->isActive());
    // A real query on the main transaction shows that the reopened attachment and the restarted
    // transaction work, not just that they report being open.
    db::Statement ping(host.mainTransaction, "select count(*) from YONGHUMING");
    ping.execute();
    EXPECT_TRUE(ping.next());
}

TEST_F(IdleStandbyTest, ReturnBeforeLoginResetsTheLoginPage) {
    host.loggedIn = false;
    idle = 300001;
    standby.checkIdle();
    idle = 0;
    standby.checkIdle();
    // With nobody logged in, the return stays on the login page and calls logOut once instead of
    // restoring a saved page.
    EXPECT_EQ(host.page, pageIndex(Page::Login));
    EXPECT_EQ(host.logOuts, 1);
}

// With the server gone, every tick while the user is active says so and tries again later.
TEST_F(IdleStandbyTest, FailedReconnectReportsAndRetries) {
    idle = 300001;
    standby.checkIdle();
    host.failConnect = true;
    idle = 0;
    // The responder answers the expected message with Ok each time, and its shown list grows by
    // one box per failed tick.
    ui::Responder responder;
    responder.onMessage("连接服务器失败，请检查网络是否断开或服务器是否被关闭。", ui::Button::Ok);
    for (int tick = 0; tick < 3; ++tick) {
        standby.checkIdle();
        EXPECT_FALSE(host.connected);
        EXPECT_TRUE(standby.timer_->isActive());
    }
    EXPECT_EQ(responder.shown().size(), 3);
    // After failures the panel stays up with the connecting text in place of the standby text.
    EXPECT_EQ(host.panelText, "正在连接服务器，请等待……");

    host.failConnect = false;
    standby.checkIdle();
    EXPECT_TRUE(host.connected);
    EXPECT_FALSE(host.panelVisible);
}

TEST(GreyImageTest, WeightedAndRounded) {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));     // 76.5 -> 77
    image.setPixelColor(1, 0, QColor(0, 255, 0));     // 150.45 -> 150
    image.setPixelColor(2, 0, QColor(0, 0, 255));     // 28.05 -> 28
    image.setPixelColor(3, 0, QColor(255, 255, 255)); // 255
    // The expected greys are 255 times the weights 0.3, 0.59 and 0.11, rounded to the nearest
    // integer with halves going up, as in 76.5 becoming 77.
    const QImage grey = greyImage(image);
    EXPECT_EQ(grey.format(), QImage::Format_RGB888);
    const int expected[] = {77, 150, 28, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(grey.pixelColor(x, 0), QColor(expected[x], expected[x], expected[x])) << x;
}

} // namespace

namespace {

// The clock is one instance for the process. Each 60 ms wait lets the idle time grow past 50 ms,
// and a key press or a click on any widget brings it back below 50.
TEST(IdleClockTest, InputToAnyWindowCountsAsActivity) {
    IdleClock& clock = IdleClock::instance();
    QWidget window;
    window.show();
    QTest::qWait(60);
    EXPECT_GE(clock.IdleMilliseconds(), 50);
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_LT(clock.IdleMilliseconds(), 50);
    QTest::qWait(60);
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_LT(clock.IdleMilliseconds(), 50);
}

} // namespace
