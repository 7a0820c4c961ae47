#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "picture/app/IdleStandby.h"
#include "picture/app/MainWindowHost.h"
#include "picture/common/ErrorHandler.h"
#include "picture/login/LoginService.h"

class QLabel;

class QTimer;

namespace picture {

class CatalogueMainWindow;
class UserAdministration;

// The login side of the main window: the login page commands, the page gates with the page
// activation message, the settings page's user administration, the idle check and the error
// handler, attached to a CatalogueMainWindow whose data module exists. The window's handlers call in here.
class MainWindowLogin : public QObject {
    Q_OBJECT
public:
    // loadLoginPicture: the window's routine that shows a new random login picture.
    // idleTimer runs the idle check of the standby.
    MainWindowLogin(CatalogueMainWindow& form, QTimer* idleTimer, std::function<void()> loadLoginPicture);
    ~MainWindowLogin() override;

    void logIn();
    // Log out ("重新登陆").
    void logInAgain();
    // Own password: "更改密码" opens the fields, "确认" changes it; cancelPasswordChange ("取消") closes
    // them.
    void changeOwnPassword();
    void cancelPasswordChange();
    void checkIdle() { Standby.checkIdle(); }
    // "连接数据库(&L)" and "断开连接(&U)": the main database by hand. Neither changes ServerConnected
    // or the standby state.
    void connectMainDatabase();
    void disconnectMainDatabase();

    // mayShowPage: whether the page of that index may be shown now.
    bool mayShowPage(int targetIndex);
    // The page gates (TabSheet1Show ... TabSheet10Show), run whenever a page is shown.
    void PageShown(int index);
    // WM_ACTIVATE_PAGE.
    void OnActivatePage(int code);
    void ActivateSettingsPage();

    bool loggedIn() const { return Service.loggedIn(); }
    const picture::UserRights& rights() const { return Service.rights(); }

    picture::LoginService Service;
    MainWindowHost Host;
    picture::IdleStandby Standby;
    picture::ErrorHandler Errors;
    UserAdministration* UserAdmin;
    // Covers a page whose gate refused it.
    QPointer<QLabel> PageRefusedLabel;

signals:
    // A page's activation ran (the code of WM_ACTIVATE_PAGE): its lists are loaded by its page.
    void pageActivated(int code);

private:
    void notice(const QString& text);

    CatalogueMainWindow& form_;
};

} // namespace picture
