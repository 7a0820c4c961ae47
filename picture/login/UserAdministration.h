// 用户管理 (the user administration of the settings page).
#pragma once

#include <QString>
#include <QWidget>

#include "picture/core/UserRights.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace picture {

class LoginService;

// The user administration of the settings page: name and password fields, the rights check
// boxes ("权限分配") and the add, delete and password commands, over the settings page's user
// list userList_. The work is the login service's; results go to the notice box.
class UserAdministration : public QWidget {
    Q_OBJECT
public:
    UserAdministration(picture::LoginService& service, QListWidget* userList, QWidget* parent = nullptr);

    void showClickedUser();
    // Shows the rights of the user of that name in the check boxes.
    void showRightsOf(const QString& userName);
    void addUser();
    void deleteUser();
    void changePassword();
    // Saves the check boxes as the rights of the user shown last.
    void saveRights();
    // The settings page's part of its activation: the logged-in user shown.
    void showUser(const QString& userName);

    picture::RightsBoxes boxes() const;
    void setBoxes(const picture::RightsBoxes& boxes);

private:
    QListWidget* userList_;
    QLineEdit* userNameEdit_;        // user name
    QLineEdit* passwordEdit_;        // password
    QLineEdit* confirmPasswordEdit_; // password again
    QCheckBox *productReadBox_, *productWriteBox_, *supplierReadBox_, *supplierWriteBox_, *partReadBox_,
        *partWriteBox_, *auxiliaryBox_, *systemSettingsBox_, *warehouseReadBox_, *warehouseWriteBox_,
        *costReadBox_, *partDeleteBox_, *partLockBox_;
    QPushButton* addUserButton_;        // "添加用户"
    QPushButton* deleteUserButton_;     // "删除用户"
    QPushButton* changePasswordButton_; // "更改密码"
    QPushButton* saveRightsButton_;
    void notice(const QString& text);

    picture::LoginService& service_;
    QString shownUser_;
};

} // namespace picture
