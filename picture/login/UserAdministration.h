#pragma once

#include <QString>
#include <QWidget>

#include "login/UserRights.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace picture {

class LoginService;

// The user administration of the settings page: name and password fields, the rights check
// boxes ("权限分配") and the add, delete and password commands, over the settings page's user
// list ListBox1. The work is the login service's; results go to the notice box.
class UserAdministration : public QWidget {
    Q_OBJECT
public:
    UserAdministration(picture::LoginService& service, QListWidget* ListBox1, QWidget* parent = nullptr);

    void ListBox1Click();
    // Shows the rights of the user of that name in the check boxes.
    void guanxianxianshi(const QString& userName);
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // Saves the check boxes as the rights of the user shown last.
    void quanxianbaocun();
    // The settings page's part of its activation: the logged-in user shown.
    void showUser(const QString& userName);

    picture::RightsBoxes boxes() const;
    void setBoxes(const picture::RightsBoxes& boxes);

    QListWidget* ListBox1;
    QLineEdit* Edit1; // user name
    QLineEdit* Edit2; // password
    QLineEdit* Edit3; // password again
    QCheckBox *CheckBox7, *CheckBox8, *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox19,
        *CheckBox20, *CheckBox23, *CheckBox24, *CheckBox25, *CheckBox26, *CheckBox27;
    QPushButton* BitBtn3; // "添加用户"
    QPushButton* BitBtn4; // "删除用户"
    QPushButton* BitBtn5; // "更改密码"
    QPushButton* SaveRightsButton;

private:
    void notice(const QString& text);

    picture::LoginService& service_;
    QString shownUser_;
};

} // namespace picture
