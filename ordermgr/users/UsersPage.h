// 用户管理 (the users tab).
#pragma once

#include <QWidget>
#include <memory>

#include "BoxPrompts.h"
#include "ordermgr/common/PageHost.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusDispatcher;
class BusSender;
class OrderDataModule;
class UsersSheet;

// The users tab "用户管理" (TabSheet7): the rights grid rightsGrid_, the user list userList_, the
// name and password boxes and the four buttons. What the commands do is the UsersSheet's; this
// window shows its list and cells and hands it the clicks.
class UsersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::UsersPage;

    explicit UsersPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~UsersPage() override;

    // The bus, once the messenger exists: the notices the commands send, and the receivers of
    // 2140 (a user created elsewhere joins the list) and 2141 / 2142 naming another user (the
    // page is read again) while this tab shows.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void pageShown();
    void userChosen();
    void addUser();        // 添加用户
    void deleteUser();     // 删除用户
    void changePassword(); // 更改密码↑
    void changeRights();   // 更改权限→

private:
    void rightsMouseDown(int column, int row, Qt::KeyboardModifiers modifiers);
    void nameOrPasswordChanged();
    void repeatedPasswordChanged();
    void showCells();
    void showUsers();
    void clearPasswords();
    QString selectedUser() const;

    userprompts::BoxPrompts prompts_;
    std::unique_ptr<UsersSheet> sheet_;
    grid::StringGrid* rightsGrid_;
    QListWidget* userList_;
    QLineEdit* nameEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* repeatEdit_;
    QPushButton* addButton_;
    QPushButton* deleteButton_;
    QPushButton* passwordButton_;
    QPushButton* rightsButton_;
};

} // namespace ordermgr
