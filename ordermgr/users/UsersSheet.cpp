/*
 * Holds the state of the users tab: the listed user ids, the rights grid, the user whose rights
 * the grid shows together with that user's record as read (shownRights_), and the form that tracks
 * rights ticked but not saved. Every read goes through a Statement on IBTransaction3 and is
 * committed right after. Deletes and rights changes hand UserTable the record as read, so a change
 * made on another workstation meanwhile raises a RecordConflict that conflict() resolves. Each
 * command checks the user's right first, then its input, then asks, then guards the administration
 * rights, writes, and broadcasts a bus notice naming the user.
 */
#include "ordermgr/users/UsersSheet.h"

#include <optional>

#include "FieldRules.h"
#include "RecordConflictPrompt.h"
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
const QString RightsField = QStringLiteral("rights");

// The typed name of a new user and its column.
const QString UserTableName = QStringLiteral("musertable");
const QString UserIdColumn = QStringLiteral("userid");
// The lambda runs once during static initialization and notes the users form's userid column with
// fieldrules, ahead of the check in addUser.
[[maybe_unused]] const bool userNameNoted = [] {
    fieldrules::noteForm({QStringLiteral("用户管理"), UserTableName, {UserIdColumn}});
    return true;
}();

} // namespace

void UsersSheet::load() {
    // The processes are read first so the grid's rows exist before any showRights; reset also
    // clears every tick.
    grid_.reset(SettingsListStore(data_.IBTransaction3).processes());
    db::Statement statement(data_.IBTransaction3);
    users_ = UserTable(statement).userIds();
    data_.IBTransaction3.commit();
}

const QList<QPair<QString, QString>>& UsersSheet::administrationRights() {
    // The two rights that administrationLoss keeps from being lost.
    static const QList<QPair<QString, QString>> rights = {
        {SettingsModule, QStringLiteral("管理")},
        {UsersModule, QStringLiteral("修改")},
    };
    return rights;
}

void UsersSheet::reload() {
    // Taken before load(), since reset empties the grid's ticks.
    const QString user = shownUser_;
    const QString ticks = grid_.rightsText();
    load();
    // Ticks for a user not yet added stay for 添加用户.
    if (user.isEmpty()) {
        grid_.showRights(ticks);
        return;
    }
    // The list match ignores case; a shown user deleted elsewhere is dropped with its record and
    // form, and the grid stays empty.
    if (!listed(user)) {
        shownUser_.clear();
        shownRights_ = {};
        form_.clear();
        return;
    }
    // Ticked but unsaved rights of the shown user win over the stored ones; saving them then meets
    // the change made elsewhere.
    if (form_.hasTyping()) {
        grid_.showRights(ticks);
        return;
    }
    // Otherwise the stored rights and record are read again.
    chooseUser(user);
}

void UsersSheet::chooseUser(const QString& user) {
    db::Statement statement(data_.IBTransaction3);
    UserTable table(statement);
    shownRights_ = table.shownRights(user);
    // An empty record means no such user, so nobody is shown while the grid still shows the rights
    // text read for the name.
    shownUser_ = shownRights_.isEmpty() ? QString() : user;
    const QString rights = table.rightsText(user);
    grid_.showRights(rights);
    data_.IBTransaction3.commit();
    if (shownUser_.isEmpty())
        form_.clear();
    else
        form_.load(shownUser_, {{RightsField, grid_.rightsText()}});
}

void UsersSheet::rightsTicked() {
    // Ticks for a user not yet added are not typing on any form.
    if (form_.isLoaded())
        form_.type(RightsField, grid_.rightsText());
}

db::LoadedRecord UsersSheet::shownRightsOf(const QString& user) const {
    // Only the shown user has a record as read; any other name gets an empty one.
    return !user.isEmpty() && user == shownUser_ ? shownRights_ : db::LoadedRecord();
}

QString UsersSheet::administrationLoss(const QString& user, const UserRights& after, bool deleting) {
    // Both names are right-trimmed, so trailing blanks do not hide the own account.
    const bool ownAccount = orders::TrimRight(user) == orders::TrimRight(data_.CurrentUserId());
    db::Statement statement(data_.IBTransaction3);
    UserTable table(statement);
    QString refusal;
    for (const auto& [module, right] : administrationRights()) {
        // A right the user keeps after the change needs no check.
        if (after.has(module, right))
            continue;
        // "系统设置" for its managing right, "用户管理（修改）" for the right to change rights.
        const QString name =
            module == SettingsModule ? module : module + QStringLiteral("（") + right + QStringLiteral("）");
        // The own account is refused only while the current login holds the right now.
        if (ownAccount && data_.HasRight(module, right)) {
            refusal = QStringLiteral("不能取消当前登录用户的%1权限。").arg(name);
            break;
        }
        // Example: holders ["admin"] and user "admin  " right-trimmed to "admin" is refused; with
        // two holders, either may lose the right.
        const QStringList holders = table.usersWithRight(module, right);
        if (holders.size() == 1 && holders.first() == orders::TrimRight(user)) {
            refusal = deleting ? QStringLiteral("该用户是唯一有%1权限的用户，不能删除。").arg(name)
                               : QStringLiteral("该用户是唯一有%1权限的用户，不能取消其%1权限。").arg(name);
            break;
        }
    }
    // One commit ends the reads, after a break as well.
    data_.IBTransaction3.commit();
    return refusal;
}

UsersSheet::Outcome UsersSheet::conflict(const db::RecordConflict& conflict, const QString& user) {
    // Answered by reading again, the stored rights replace the grid. Otherwise a deleted user
    // leaves the list and the grid, while a changed one keeps the ticks; the result is always
    // Conflict.
    if (userprompts::answerRecordConflict(prompts_, conflict))
        chooseUser(user);
    else if (conflict.kind() == db::RecordConflict::Kind::Deleted) {
        users_.removeAll(user);
        shownUser_.clear();
        shownRights_ = {};
        form_.clear();
        grid_.showRights(UserRights().rightsText());
    }
    return Outcome::Conflict;
}

void UsersSheet::userAdded(const QString& user) {
    // Empty names and names already listed (ignoring case) are skipped.
    if (!user.isEmpty() && !listed(user))
        users_ << user;
}

bool UsersSheet::listed(const QString& user) const {
    return users_.contains(user, Qt::CaseInsensitive);
}

bool UsersSheet::userExists(const QString& user) {
    db::Statement statement(data_.IBTransaction3);
    const bool exists = UserTable(statement).find(user).has_value();
    data_.IBTransaction3.commit();
    return exists;
}

void UsersSheet::notify(int code, const QString& user) {
    // Without a sender nothing is sent; a failed broadcast is only logged and does not change the
    // command's outcome.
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
    try {
        // A name the field rules refuse is reported as NoName with their message.
        fieldrules::check(UserTableName, UserIdColumn, user, QStringLiteral("用户名"));
    } catch (const fieldrules::FieldRefused& refused) {
        prompts_.information(refused.message());
        return Outcome::NoName;
    }
    // Only names already in the list are caught here; the table reports one stored meanwhile
    // through taken.
    if (listed(user)) {
        prompts_.information(QStringLiteral("该用户已存在。添加失败。"));
        return Outcome::Exists;
    }
    // A password of blanks alone is refused, though an accepted one is passed on untrimmed.
    if (password.trimmed().isEmpty()) {
        prompts_.warning(QStringLiteral("密码不能为空"));
        return Outcome::EmptyPassword;
    }
    if (password != repeated) {
        prompts_.error(MismatchText);
        return Outcome::Mismatch;
    }
    bool taken = false;
    // The new user gets the rights ticked in the grid at this moment.
    if (!UserTable(data_.IBTransaction3).addUser(user, password, grid_.rightsText(), &taken)) {
        if (!taken) {
            prompts_.error(QStringLiteral("创建用户失败！"));
            return Outcome::Failed;
        }
        // Added on another workstation since the list was read: the list shows it as stored.
        db::Statement statement(data_.IBTransaction3);
        users_ = UserTable(statement).userIds();
        data_.IBTransaction3.commit();
        prompts_.information(QStringLiteral("用户 %1 已被其他工作站添加。添加失败。").arg(user));
        return Outcome::Exists;
    }
    // Appended with the spelling typed.
    users_ << user;
    prompts_.information(QStringLiteral("创建用户成功！"));
    notify(BUS_USER_ADDED, user);
    return Outcome::Done;
}

UsersSheet::Outcome UsersSheet::deleteUser(const QString& named) {
    if (!data_.HasRight(UsersModule, QStringLiteral("删除"))) {
        prompts_.error(QStringLiteral("权限不足！"));
        return Outcome::NoRight;
    }
    if (named.isEmpty()) {
        prompts_.information(QStringLiteral("请先选择一个用户。"));
        return Outcome::NoUser;
    }
    // The user is deleted by the name the box shows, with the list's spelling of it.
    const qsizetype index = users_.indexOf(named);
    if (index < 0) {
        prompts_.information(QStringLiteral("用户 %1 不存在，请先在列表中选择一个用户。").arg(named));
        return Outcome::NoUser;
    }
    const QString selected = users_.at(index);
    // The user is deleted only while stored as shown: a name typed rather than chosen is taken as
    // stored when the question names it.
    db::LoadedRecord shown = shownRightsOf(selected);
    // A user not shown has the record read now, before the question, so a change while the
    // question is open is caught as a conflict.
    if (shown.isEmpty()) {
        db::Statement statement(data_.IBTransaction3);
        shown = UserTable(statement).shownRights(selected);
        data_.IBTransaction3.commit();
    }
    if (!prompts_.askYesNo(QStringLiteral("真的要删除此用户？\n用户：%1").arg(selected)))
        return Outcome::Cancelled;
    // Without an administrator nobody could manage the users and settings again, and making the
    // office again does not bring one back.
    if (orders::TrimRight(selected) == orders::TrimRight(data_.CurrentUserId())) {
        prompts_.error(QStringLiteral("不能删除当前登录的用户。"));
        return Outcome::Refused;
    }
    // An empty UserRights stands for losing every right, as deleting does.
    if (const QString refusal = administrationLoss(selected, UserRights(), true); !refusal.isEmpty()) {
        prompts_.error(refusal);
        return Outcome::Refused;
    }
    try {
        if (!UserTable(data_.IBTransaction3).removeUser(selected, shown)) {
            prompts_.error(QStringLiteral("删除失败！"));
            return Outcome::Failed;
        }
    } catch (const db::RecordConflict& e) {
        return conflict(e, selected);
    }
    // If the grid showed the deleted user, it is emptied with the record and form.
    if (shownUser_ == selected) {
        shownUser_.clear();
        shownRights_ = {};
        form_.clear();
        grid_.showRights(UserRights().rightsText());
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
    // The question comes before the check of the choice, so a Yes can still end in NoUser.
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
    // The ticks are parsed back into rights, so the check sees exactly what would be saved.
    if (const QString refusal =
            administrationLoss(selected, UserRights::fromRightsText(grid_.rightsText()), false);
        !refusal.isEmpty()) {
        prompts_.error(refusal);
        // The grid shows what is stored, not the ticks that were refused.
        chooseUser(selected);
        return Outcome::Refused;
    }
    try {
        // false means no stored row for the name; a changed or deleted row raises a conflict
        // instead.
        if (!UserTable(data_.IBTransaction3)
                 .changeRights(selected, grid_.rightsText(), shownRightsOf(selected))) {
            prompts_.error(QStringLiteral("用户不存在"));
            return Outcome::NoUser;
        }
    } catch (const db::RecordConflict& e) {
        return conflict(e, selected);
    }
    // A second save from the same grid compares with what this one wrote.
    if (shownUser_ == selected) {
        db::Statement statement(data_.IBTransaction3);
        // form_.saved() marks the typed rights as saved.
        shownRights_ = UserTable(statement).shownRights(selected);
        data_.IBTransaction3.commit();
        form_.saved();
    }
    prompts_.information(QStringLiteral("更改权限成功！"));
    notify(BUS_USER_CHANGED, selected);
    return Outcome::Done;
}

UsersSheet::Outcome UsersSheet::changePassword(const QString& user, const QString& password,
                                               const QString& repeated) {
    // Checks run in this order: right, empty password, name, match, existence.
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
    // Existence is read on its own; the password write compares no record as read.
    if (!userExists(user)) {
        prompts_.error(QStringLiteral("用户不存在"));
        return Outcome::NoUser;
    }
    if (!UserTable(data_.IBTransaction3).changePassword(user, password)) {
        prompts_.error(QStringLiteral("更改密码失败！"));
        return Outcome::Failed;
    }
    prompts_.information(QStringLiteral("更改密码成功！"));
    // A password change sends the same notice as a rights change.
    notify(BUS_USER_CHANGED, user);
    return Outcome::Done;
}

} // namespace ordermgr
