#include "ordermgr/users/UsersSheet.h"

#include <optional>

#include "Statement.h"
#include "UserPrompts.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/settings/SettingsListStore.h"

namespace ordermgr {

namespace {

const QString UsersModule = QStringLiteral("用户管理");
const QString SettingsModule = QStringLiteral("系统设置");

const QString MismatchText = QStringLiteral("两次输入的密码不一致，请重新输入。");

} // namespace

void UsersSheet::load() {
    grid_.reset(SettingsListStore(data_.IBTransaction3).processes());
    db::Statement statement(data_.IBTransaction3);
    users_ = UserTable(statement).userIds();
    data_.IBTransaction3.commitRetaining();
}

void UsersSheet::chooseUser(const QString& user) {
    grid_.showRights(UserTable(data_.IBTransaction3).rightsText(user));
}

void UsersSheet::userAdded(const QString& user) {
    if (!user.isEmpty() && !listed(user))
        users_ << user;
}

bool UsersSheet::listed(const QString& user) const {
    return users_.contains(user, Qt::CaseInsensitive);
}

bool UsersSheet::userExists(const QString& user) {
    db::Statement statement(data_.IBTransaction3);
    const bool exists = UserTable(statement).find(user).has_value();
    data_.IBTransaction3.commitRetaining();
    return exists;
}

void UsersSheet::notify(int code, const QString& user) {
    if (sender_ && !sender_->broadcast(code, user))
        qWarning("user notice %d not sent: %s", code, qPrintable(sender_->lastError()));
}

UsersSheet::Outcome UsersSheet::addUser(const QString& user, const QString& password,
                                        const QString& repeated) {
    if (!data_.HasRight(UsersModule, QStringLiteral("录入"))) {
        prompts_.error(QStringLiteral("权限不足！"));
        return Outcome::NoRight;
    }
    if (user.isEmpty()) {
        prompts_.information(QStringLiteral("请输入一个用户名。"));
        return Outcome::NoName;
    }
    if (listed(user)) {
        prompts_.information(QStringLiteral("该用户已存在。添加失败。"));
        return Outcome::Exists;
    }
    if (password.trimmed().isEmpty()) {
        prompts_.warning(QStringLiteral("密码不能为空"));
        return Outcome::EmptyPassword;
    }
    if (password != repeated) {
        prompts_.error(MismatchText);
        return Outcome::Mismatch;
    }
    if (!UserTable(data_.IBTransaction3).addUser(user, password, grid_.rightsText())) {
        prompts_.error(QStringLiteral("创建用户失败！"));
        return Outcome::Failed;
    }
    users_ << user;
    prompts_.information(QStringLiteral("创建用户成功！"));
    notify(BUS_USER_ADDED, user);
    return Outcome::Done;
}

UsersSheet::Outcome UsersSheet::deleteUser(const QString& selected) {
    if (!data_.HasRight(UsersModule, QStringLiteral("删除"))) {
        prompts_.error(QStringLiteral("权限不足！"));
        return Outcome::NoRight;
    }
    if (!prompts_.askYesNo(QStringLiteral("真的要删除此用户？")))
        return Outcome::Cancelled;
    if (selected.isEmpty())
        return Outcome::NoUser;
    // Without an administrator nobody could manage the users and settings again, and making the
    // office again does not bring one back.
    if (orders::TrimRight(selected) == orders::TrimRight(data_.CurrentUserId())) {
        prompts_.error(QStringLiteral("不能删除当前登录的用户。"));
        return Outcome::Refused;
    }
    db::Statement statement(data_.IBTransaction3);
    const QStringList administrators =
        UserTable(statement).usersWithRight(SettingsModule, QStringLiteral("管理"));
    data_.IBTransaction3.commitRetaining();
    if (administrators.contains(orders::TrimRight(selected)) && administrators.size() == 1) {
        prompts_.error(QStringLiteral("该用户是唯一有系统设置权限的用户，不能删除。"));
        return Outcome::Refused;
    }
    if (!UserTable(data_.IBTransaction3).removeUser(selected)) {
        prompts_.error(QStringLiteral("删除失败！"));
        return Outcome::Failed;
    }
    prompts_.information(QStringLiteral("删除成功！"));
    notify(BUS_USER_DELETED, selected);
    users_.removeAll(selected);
    return Outcome::Done;
}

UsersSheet::Outcome UsersSheet::changeRights(const QString& selected, const QString& typed) {
    if (!data_.HasRight(UsersModule, QStringLiteral("修改"))) {
        prompts_.information(QStringLiteral("您没有操作权限。"));
        return Outcome::NoRight;
    }
    if (!prompts_.askYesNo(QStringLiteral("确定更改此用户的权限？")))
        return Outcome::Cancelled;
    if (selected.isEmpty()) {
        prompts_.information(QStringLiteral("请先选择一个用户。"));
        return Outcome::NoUser;
    }
    // The rights go to the user chosen in the list and the notice names that same user, so a
    // name typed over the box after the choice must not send one user's notice for another.
    if (typed != selected) {
        prompts_.information(
            QStringLiteral("添加新用户请输好密码并单击“添加用户按钮”，更改原用户权限请先选择一个用户。"));
        return Outcome::NoUser;
    }
    if (!UserTable(data_.IBTransaction3).changeRights(selected, grid_.rightsText())) {
        prompts_.error(QStringLiteral("用户不存在"));
        return Outcome::NoUser;
    }
    prompts_.information(QStringLiteral("更改权限成功！"));
    notify(BUS_USER_CHANGED, selected);
    return Outcome::Done;
}

UsersSheet::Outcome UsersSheet::changePassword(const QString& user, const QString& password,
                                               const QString& repeated) {
    if (!data_.HasRight(UsersModule, QStringLiteral("修改"))) {
        prompts_.error(QStringLiteral("权限不足！"));
        return Outcome::NoRight;
    }
    if (password.trimmed().isEmpty()) {
        prompts_.warning(QStringLiteral("密码不能为空"));
        return Outcome::EmptyPassword;
    }
    if (user.isEmpty()) {
        prompts_.information(QStringLiteral("请先选择一个用户。"));
        return Outcome::NoName;
    }
    if (password != repeated) {
        prompts_.error(MismatchText);
        return Outcome::Mismatch;
    }
    if (!userExists(user)) {
        prompts_.error(QStringLiteral("用户不存在"));
        return Outcome::NoUser;
    }
    if (!UserTable(data_.IBTransaction3).changePassword(user, password)) {
        prompts_.error(QStringLiteral("更改密码失败！"));
        return Outcome::Failed;
    }
    prompts_.information(QStringLiteral("更改密码成功！"));
    notify(BUS_USER_CHANGED, user);
    return Outcome::Done;
}

} // namespace ordermgr
