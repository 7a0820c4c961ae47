// 登陆 (the login page).
#pragma once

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

    QComboBox* userBox;                // login list; its text is the user name chosen or typed
    QLineEdit* passwordEdit;           // password
    QPushButton* loginButton;          // "登陆"
    QPushButton* exitButton;           // "退出"
    QPushButton* reloginButton;        // "重新登陆", shown after a login
    QPushButton* changePasswordButton; // "更改密码", shown after a login
    QPushButton* cancelPasswordButton; // "取消" of the password change
    QLineEdit* newPasswordEdit;        // new password
    QLineEdit* confirmPasswordEdit;    // new password again
    QLabel* newPasswordLabel;          // "新密码：", shown with newPasswordEdit
    QLabel* confirmPasswordLabel;      // "确认新密码：", shown with confirmPasswordEdit
    QLabel* loginPicture;              // login picture
    QLabel* statusLine;                // the page's status line

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace picture
