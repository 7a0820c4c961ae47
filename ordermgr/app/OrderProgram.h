// 订单流程管理 (the order program): the one assembly of login, main window and messenger.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/login/LoginHost.h"

namespace ordermgr {

class AdminAuthenticator;
class BusSender;
class LanpostTransport;
class SingleInstance;
class OrderDataModule;
class MessengerWindow;
class LoginDialog;
class OrderReminderWindow;

// The order program as one assembly: the single-instance check, the order-reminder and login
// windows, and what the first login makes (the data module, the main window, the messenger with
// its bus). main and the tests both build the program through it (orderstartup::start).
class OrderProgram : public QObject, public LoginHost {
    Q_OBJECT
public:
    OrderProgram();
    ~OrderProgram() override;

    // False when another copy runs on this desktop: it has been asked to come back, and this
    // one ends without showing anything.
    bool claimInstance(const QString& instanceName);
    // Shows the login window modally; true once a login went through (the main window shows).
    bool login();

    // "换名登陆" (OrderMainWindow.logInAgain) and the bus's re-login: leaves the bus, shows the login window
    // again and switches to the new user's start page; a cancelled login ends the program.
    void relogin();
    // "更改密码": ChangePasswordDialog over the main window.
    void changePassword();
    // "锁定": the messenger hides and LockScreenDialog holds the program until the password is typed.
    void lockScreen();
    void startOnlineUpgrade() override;

    // How the program ends when it has to (a cancelled or refused re-login, the exit command):
    // the main window is told to end without a question and the event loops end. Tests may
    // replace the last step; one journey keeps the real one.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    LoginDialog& loginWindow() { return *login_; }
    OrderReminderWindow& reminderWindow() { return *reminder_; }
    // Null until the first login attempt made it.
    OrderDataModule* data() const { return data_.get(); }
    // Null until the first login went past the version gate.
    OrderMainWindow* mainWindow() const { return main_.get(); }
    MessengerWindow* messenger() const { return messenger_.get(); }
    BusSender* sender() const { return sender_.get(); }
    SingleInstance* instance() const { return instance_.get(); }

    // --- LoginHost ---
    OrderDataModule& dataModule() override;
    void prepareProgram(const QString& user, const UserRights& rights) override;
    void discardPreparedProgram() override;
    bool enterProgram(const StepReport& step) override;

private:
    MainWindowServices services();
    // Offers the main window a builder for each page: a page is made when first shown.
    void offerPages();
    void createMessenger();
    // The bus of every page made so far; each page is attached again as it is made.
    void attachPagesToBus();
    bool registerMessenger();
    void releaseMessaging();
    void leaveBus();
    void restoreRequested();
    void quit();

    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<OrderReminderWindow> reminder_;
    std::unique_ptr<LoginDialog> login_;
    std::unique_ptr<OrderDataModule> data_;
    std::unique_ptr<OrderMainWindow> main_;
    std::unique_ptr<LanpostTransport> transport_;
    std::unique_ptr<AdminAuthenticator> authenticator_;
    std::unique_ptr<BusSender> sender_;
    std::unique_ptr<MessengerWindow> messenger_;
    bool registered_ = false;
    bool mainShown_ = false;
    // The windows were made by prepareProgram and wait for enterProgram.
    bool prepared_ = false;
    // When the first login showed the main window.
    QDateTime enteredAt_;
    std::function<void()> quit_;
};

} // namespace ordermgr
