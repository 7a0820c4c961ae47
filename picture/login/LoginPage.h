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

    QComboBox* ComboBox7; // login list; its text is the user name chosen or typed
    QLineEdit* mimaEdit1; // password
    QPushButton* BitBtn1; // "登陆"
    QPushButton* BitBtn2; // "退出"
    QPushButton* Button1; // "重新登陆", shown after a login
    QPushButton* Button2; // "更改密码", shown after a login
    QPushButton* Button3; // "取消" of the password change
    QLineEdit* Edit4;     // new password
    QLineEdit* Edit5;     // new password again
    QLabel* Label7;       // "新密码：", shown with Edit4
    QLabel* Label8;       // "确认新密码：", shown with Edit5
    QLabel* Image5;       // login picture
    QLabel* StatusText;   // the page's status line

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace picture
