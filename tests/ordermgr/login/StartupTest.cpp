/*
 * Runs orderstartup::start in-process as main would, answering the modal login window from a
 * zero-delay timer that finds the visible LoginDialog among the top-level widgets. Each fixture
 * uses its own instance name, the default plus eight UUID characters, so runs do not collide with
 * another copy or with each other. start returns the program after a login and nullptr when none
 * is started.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include "LoginOffice.h"
#include "Responder.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/app/OrderStartup.h"
#include "ordermgr/app/SingleInstance.h"
#include "ordermgr/reminder/OrderReminderWindow.h"

using namespace ordermgr;

// orderstartup::start as main runs it, the login window answered while it is shown modally.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { office.addUser("boss", "Secret1"); }

    // Answers the login window the next start shows.
    static void whenLoginShows(std::function<void(LoginDialog&)> answer) {
        // The timer fires once start is waiting in the login window's event loop; if no
        // LoginDialog is visible then, a failure is recorded.
        QTimer::singleShot(0, [answer] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* login = qobject_cast<LoginDialog*>(window); login && login->isVisible())
                    return answer(*login);
            ADD_FAILURE() << "no login window shown";
        });
    }

    LoginOffice office;
    ui::Responder responder;
    const QString instance =
        SingleInstance::defaultName() + QUuid::createUuid().toString(QUuid::Id128).left(8);
};

TEST_F(Startup, ALoginStartsTheProgramAndALaterStartAsksItToComeBack) {
    whenLoginShows([](LoginDialog& login) { typeLogin(login, "boss", "Secret1"); });
    std::unique_ptr<OrderProgram> program = orderstartup::start(instance);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->mainWindow(), nullptr);
    EXPECT_TRUE(program->mainWindow()->isVisible());
    EXPECT_FALSE(program->loginWindow().isVisible());
    // After a login only the main window shows; the reminder window is built but stays hidden.
    EXPECT_TRUE(program->reminderWindow().isHidden());

    QSignalSpy restore(program->instance(), &SingleInstance::restoreRequested);
    // The first program still holds the name, so this start returns nullptr without showing a
    // login and the first copy's restoreRequested fires.
    EXPECT_EQ(orderstartup::start(instance), nullptr); // shows no window: no login is answered
    EXPECT_TRUE(restore.wait(5000));
}

TEST_F(Startup, LeavingTheLoginWindowEndsTheStart) {
    whenLoginShows([](LoginDialog& login) { login.quit(); });
    EXPECT_EQ(orderstartup::start(instance), nullptr);
    // The name is free again for the next start.
    whenLoginShows([](LoginDialog& login) { login.quit(); });
    // A second start after quitting must reach the login again, which needs the first start to
    // have released the name.
    EXPECT_EQ(orderstartup::start(instance), nullptr);
}
