#pragma once

#include <QWidget>
#include <memory>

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
class PageHost;
class UsersSheet;

// The users tab "用户管理" (TabSheet7): the rights grid StringGrid13, the user list ListBox3, the
// name and password boxes and the four buttons. What the commands do is the UsersSheet's; this
// window shows its list and cells and hands it the clicks.
class UsersPage : public QWidget {
    Q_OBJECT
public:
    // Builds the page into the main window's TabSheet7 and makes it the sheet's show handler.
    static UsersPage* install(PageHost& form);
    static UsersPage* of(const PageHost& form);

    explicit UsersPage(OrderDataModule& data, QWidget* parent = nullptr);
    ~UsersPage() override;

    // The bus, once the messenger exists: the notices the commands send, and the receivers of
    // 2140 (a user created elsewhere joins the list) and 2141 / 2142 naming another user (the
    // page is read again) while this tab shows.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void TabSheet7Show();
    void ListBox3Click();
    void Button3Click();  // 添加用户
    void Button4Click();  // 删除用户
    void Button5Click();  // 更改密码↑
    void Button11Click(); // 更改权限→

private:
    void StringGrid13MouseDown(int column, int row, Qt::KeyboardModifiers modifiers);
    void Edit1Change();
    void Edit3Change();
    void showCells();
    void showUsers();
    void clearPasswords();
    QString selectedUser() const;

    std::unique_ptr<UsersSheet> sheet_;
    grid::StringGrid* StringGrid13;
    QListWidget* ListBox3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button11;
};

} // namespace ordermgr
