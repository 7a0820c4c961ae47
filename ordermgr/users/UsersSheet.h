// 用户管理 (the users tab): what its commands do, without its widgets.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "FormRecord.h"
#include "RecordConflict.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/users/RightsGrid.h"

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class BusSender;
class OrderDataModule;

// What the users tab "用户管理" does, without its widgets: the user list and the rights grid, and
// the commands that create and delete users and change their rights or passwords, each with its
// rights check, its messages and its bus notice. The users are written through the data module's
// user routines (the store of musertable).
class UsersSheet {
public:
    enum class Outcome {
        NoRight,
        NoName,
        NoUser, // no user selected, or the name is no user's
        Exists,
        EmptyPassword,
        Mismatch, // the passwords differ: both boxes are cleared and the password box is next
        Cancelled,
        Refused, // the logged-in user, or the last user who manages the system settings or the users
        Done,
        Failed,
        Conflict, // changed or deleted on another workstation since the grid showed it: nothing written
    };

    // prompts: where the refusals, questions and messages of the commands go.
    UsersSheet(OrderDataModule& data, userprompts::UserPrompts& prompts) : data_(data), prompts_(prompts) {}

    // Where the notices of created, changed and deleted users go; none until the bus exists.
    void setSender(BusSender* sender) { sender_ = sender; }

    // The data part of showing the tab: the rows of the grid (modules, then the processes of
    // GXSDTABLE) without ticks, and the user list.
    void load();
    const QStringList& users() const { return users_; }
    RightsGrid& grid() { return grid_; }
    const RightsGrid& grid() const { return grid_; }

    // The tab shown again or read again for another workstation's notice: the rows and the list as
    // stored, and the user shown before with the rights stored. Ticks not yet saved stay over them
    // while that user is still listed, and their save then meets the change made elsewhere. A user
    // no longer listed leaves the grid empty.
    void reload();
    // A user chosen in the list: the grid shows the user's rights.
    void chooseUser(const QString& user);
    // The user whose rights the grid shows; empty when none.
    const QString& shownUser() const { return shownUser_; }
    // The grid's ticks changed by a click.
    void rightsTicked();
    // Ticks that differ from the shown user's stored rights.
    bool hasUnsavedTicks() const { return form_.hasTyping(); }
    // A user created on another workstation.
    void userAdded(const QString& user);

    // 添加用户: the name, the password and its repetition; the grid gives the rights.
    Outcome addUser(const QString& user, const QString& password, const QString& repeated);
    // 删除用户: the user the name box names (empty: none, said before any question), named in the
    // question; a name the list does not hold is no user's. The logged-in user and the last user holding an
    // administration right (AdministrationRights) are refused. A user whose rights changed elsewhere since
    // the grid showed them is not deleted (the grid may be read again); one deleted elsewhere is said so.
    Outcome deleteUser(const QString& named);
    // 更改权限→: the grid's rights for the user selected in the list, whose name the name box
    // must show. Refused when it takes an administration right from the logged-in user or from
    // the last user holding it. Written only while the stored rights are those the grid showed;
    // otherwise nothing is written and the user is told (and may have the grid read again). A
    // refused change leaves the grid on the stored rights. A database error reaches the caller.
    Outcome changeRights(const QString& selected, const QString& typed);

    // The rights without which nobody could administer the office again: (module, right).
    static const QList<QPair<QString, QString>>& administrationRights();
    // 更改密码↑: the password of the user the name box names.
    Outcome changePassword(const QString& user, const QString& password, const QString& repeated);

private:
    bool listed(const QString& user) const;
    bool userExists(const QString& user);
    void notify(int code, const QString& user);
    // The refusal text when the user would end up without an administration right that the
    // logged-in user needs or that nobody else holds; empty when the change may go.
    QString administrationLoss(const QString& user, const UserRights& after, bool deleting);
    // The user's rights as the grid shows them; empty for another user.
    db::LoadedRecord shownRightsOf(const QString& user) const;
    // A conflict told to the user; the grid shows the stored rights again when asked for.
    Outcome conflict(const db::RecordConflict& conflict, const QString& user);

    OrderDataModule& data_;
    userprompts::UserPrompts& prompts_;
    BusSender* sender_ = nullptr;
    QStringList users_;
    RightsGrid grid_;
    // The user whose rights the grid shows, and those rights as read then.
    QString shownUser_;
    db::LoadedRecord shownRights_;
    // The shown user's rights text as stored and as ticked.
    FormRecord form_;
};

} // namespace ordermgr
