// 登陆 (the login page).
#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace picture {

// The login page "登陆" (TabSheet1): the user list, the password, the login and log-out buttons,
// the own-password fields and the login picture.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    // The user name chosen or typed in the login list, and the password typed.
    QString userName() const;
    QString password() const;
    void clearPassword();
    void focusPassword();
    // Fills the login list and chooses its first user.
    void setUsers(const QStringList& names);
    // Chooses the listed user; a name not listed leaves the choice as it is.
    void chooseUser(const QString& name);
    // The start page after a login (a page index, 0 for none), kept as the login list's tag.
    int startPage() const;
    void setStartPage(int index);

    QPixmap loginPicture() const;
    void setLoginPicture(const QPixmap& picture);

    // A logged-in user has the login button off and "重新登陆" and "更改密码" shown.
    bool loggedIn() const;
    void showLoggedIn();
    void allowLogin();

    // The own-password change: "更改密码" first opens the new-password fields and becomes "确认";
    // closing clears and hides them.
    bool changingPassword() const;
    void openPasswordChange();
    void closePasswordChange();
    QString newPassword() const;
    QString confirmedPassword() const;

signals:
    void loginAsked();              // "登陆"
    void passwordEntered();         // Enter in the password
    void userChosen();              // a user chosen from the login list
    void loginAgainAsked();         // "重新登陆"
    void exitAsked();               // "退出"
    void passwordChangeAsked();     // "更改密码" or its "确认"
    void passwordChangeCancelled(); // "取消"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* userBox_;                // login list; its text is the user name chosen or typed
    QLineEdit* passwordEdit_;           // password
    QPushButton* loginButton_;          // "登陆"
    QPushButton* exitButton_;           // "退出"
    QPushButton* reloginButton_;        // "重新登陆", shown after a login
    QPushButton* changePasswordButton_; // "更改密码", shown after a login
    QPushButton* cancelPasswordButton_; // "取消" of the password change
    QLineEdit* newPasswordEdit_;        // new password
    QLineEdit* confirmPasswordEdit_;    // new password again
    QLabel* newPasswordLabel_;          // "新密码：", shown with newPasswordEdit_
    QLabel* confirmPasswordLabel_;      // "确认新密码：", shown with confirmPasswordEdit_
    QLabel* loginPicture_;              // login picture
    QLabel* statusLine_;                // the page's status line
};

} // namespace picture
