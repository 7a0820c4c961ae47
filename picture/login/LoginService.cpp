/*
 * Runs the login, a user's own password change and the administrator's user management against the
 * YONGHUMING table, all in the main transaction. A login reads the user's row, checks the typed
 * password and keeps the trimmed name and the rights; refuseUnlessAdministrator later gates the
 * management commands on them. rightsOf records the user shown on the settings page: the boxes,
 * the loaded right columns and the password as read. deleteUser, setUserPassword and saveRights
 * put that record into the WHERE clause, so a change made meanwhile on another workstation makes
 * the write match no row instead of being overwritten. Expected refusals come back as a
 * LoginCommandResult with a notice.
 */
#include "picture/login/LoginService.h"

#include "FieldRules.h"
#include "PasswordHash.h"
#include "RecordConflict.h"
#include "RecordConflictPrompt.h"
#include "Statement.h"
#include "Transaction.h"
#include "UserPrompts.h"

#include <algorithm>

namespace picture {

namespace {

// These follow the page's own columns in every list rightsColumns builds.
const QStringList OtherModuleColumns = {"khkan", "khxie", "dgkan", "dgxie", "zdkan",
                                        "zdxie", "cpkan", "cpxie", "sfkan", "sfxie"};

// The column values the settings page writes for its boxes; the other program's rights are "否".
QList<QPair<QString, QString>> rightsColumns(const RightsBoxes& b) {
    // The column order is fixed, and saveRights relies on it when it compares two results index by
    // index.
    QList<QPair<QString, QString>> columns = {
        {"bkan", yesNo(b.bkan)},
        {"bxie", yesNo(b.bxie)},
        {"cgkan", yesNo(b.cgkan)},
        {"cgxie", yesNo(b.cgxie)},
        {"pjkan", yesNo(b.pjkan)},
        {"zkan", yesNo(b.zkan)},
        {"kxie", yesNo(b.kxie)},
        {"pckkan", yesNo(b.pckkan)},
        {"pckxie", yesNo(b.pckxie)},
        {"kkan", yesNo(b.kkan)},
        {"pjxie", pjxieFromBoxes(b.partsWrite, b.partsDelete, b.partsLock)}};
    // These are "否" in every result, so they never differ in saveRights's comparison. Only addUser
    // writes them.
    for (const QString& column : OtherModuleColumns)
        columns.append({column, yesNo(false)});
    return columns;
}

std::function<QString(const QString&)> columnsOf(const db::Statement& row) {
    // The lambda holds a reference to row, so it may be called only while that statement exists
    // and sits on the wanted row.
    return [&row](const QString& name) { return row.value(name).toString(); };
}

// The typed name of a new user and its column.
const QString UserTable = QStringLiteral("YONGHUMING");
const QString UserNameColumn = QStringLiteral("NAME");
// Runs noteForm once during static initialisation, before addUser can check a typed name. The flag
// itself is never read.
[[maybe_unused]] const bool userNameNoted = [] {
    fieldrules::noteForm({QStringLiteral("用户管理"), UserTable, {UserNameColumn}});
    return true;
}();

LoginCommandResult refused(const QString& notice) {
    return {false, notice, false};
}

} // namespace

LoginService::LoginService(db::Transaction& mainTransaction, userprompts::UserPrompts& prompts)
    : users(mainTransaction), transaction_(mainTransaction), prompts_(prompts) {
    // The dataset is only given its SQL here and is opened on the first locateUser.
    users.setSql(QStringLiteral("select * from YONGHUMING"));
}

bool LoginService::locateUser(const QString& column, const QString& value) {
    if (!users.isOpen())
        users.open();
    return users.locate(column, value, db::Dataset::CaseInsensitive | db::Dataset::PartialKey);
}

LoginCommandResult LoginService::login(const QString& userName, const QString& typedPassword) {
    // An empty name or password is refused before any connection or query.
    if (userName.isEmpty() || typedPassword.isEmpty())
        return refused(QStringLiteral("请输入用户名和密码。"));
    // The optional hook runs, when set, before the first query of a login.
    if (ensureConnected_)
        ensureConnected_();

    // NAME is compared with the name exactly as typed, untrimmed.
    db::Statement row(transaction_, "select * from YONGHUMING where NAME = :name");
    row.setParam("name", userName);
    row.execute();
    if (!row.next())
        return refused(QStringLiteral("用户不存在，请联系管理员。"));
    const QString stored = row.value("PW").toString();
    // The stored value may still be plain text or already a hash; the upgrade below tells the two
    // apart.
    if (!passwordhash::matches(stored, typedPassword))
        return refused(QStringLiteral("密码错误。"));

    // The name is kept trimmed. deleteUser and saveRights compare trimmed input against this
    // value.
    LoginName_ = row.value("NAME").toString().trimmed();
    rights_ = UserRights::fromColumns(columnsOf(row));
    // Closed before storePassword runs its own update in the same transaction.
    row.close();
    // A password still kept in plain text is replaced by its hash at its first good login.
    if (!passwordhash::isHash(stored))
        storePassword(userName, typedPassword, stored);
    loggedIn_ = true;
    return {true, {}, false};
}

void LoginService::logOut() {
    // The rights go back to all false, while LoginName_ keeps the last name until the next login.
    rights_ = UserRights();
    loggedIn_ = false;
}

LoginCommandResult LoginService::changeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                                   const QString& repeated) {
    if (!loggedIn_)
        return refused(NotLoggedInText);
    // The password is read again by LoginName_, not kept from the login, so a change made since
    // then is what the old password is checked against.
    db::Statement row(transaction_, "select PW from YONGHUMING where NAME = :name");
    row.setParam("name", LoginName_);
    row.execute();
    const bool found = row.next();
    // A row that has disappeared gives an empty value and is reported as a wrong old password.
    const QString stored = found ? row.value(0).toString() : QString();
    row.close();
    if (!found || !passwordhash::matches(stored, oldPassword))
        return refused(QStringLiteral("旧密码错误！"));
    if (newPassword != repeated)
        return refused(QStringLiteral("新密码两次输入不一致"));
    // An empty password could never be typed at the login, so the user would be locked out.
    if (newPassword.trimmed().isEmpty())
        return refused(QStringLiteral("新密码不能为空"));
    // Only over the password just proved: one changed elsewhere meanwhile stays.
    if (!storePassword(LoginName_, newPassword, stored))
        return refused(
            db::RecordConflict(db::RecordConflict::Kind::Changed, QStringLiteral("用户 ") + LoginName_)
                .message() +
            QStringLiteral("密码没有更改。"));
    return {true, QStringLiteral("密码更改成功！"), false};
}

QStringList LoginService::userNames() {
    QStringList names;
    // Each name comes back trimmed, in the same form as LoginName_.
    db::Statement list(transaction_, "select NAME from YONGHUMING");
    list.execute();
    while (list.next())
        names.append(list.value(0).toString().trimmed());
    return names;
}

std::optional<RightsBoxes> LoginService::rightsOf(const QString& userName) {
    db::Statement row(transaction_, "select * from YONGHUMING where NAME = :name");
    row.setParam("name", userName);
    row.execute();
    if (!row.next())
        return std::nullopt;
    // The boxes come through UserRights, so the pjxie split and the trimming apply.
    const RightsBoxes boxes = rightsBoxesFromColumns(columnsOf(row));
    QStringList columns;
    for (const auto& column : rightsColumns(boxes))
        columns.append(column.first);
    // Replaces any earlier shown user. The loaded record holds every column rightsColumns names,
    // including the other program's, and the password is kept as stored, hashed or not.
    shown_ = ShownUser{userName, boxes, db::LoadedRecord::fromRow(row, columns), row.value("PW").toString()};
    return boxes;
}

LoginCommandResult LoginService::addUser(const QString& userName, const QString& password,
                                         const QString& repeated, const RightsBoxes& boxes,
                                         const QStringList& listedNames) {
    // An administrator here means a logged-in user with kxie.
    if (auto refusal = refuseUnlessAdministrator())
        return *refusal;
    if (userName.isEmpty())
        return refused(QStringLiteral("用户名不能为空!"));
    try {
        fieldrules::check(UserTable, UserNameColumn, userName, QStringLiteral("用户名"));
    } catch (const fieldrules::FieldRefused& refusal) {
        return refused(refusal.message());
    }
    // The list shows the names read at start; the table also knows those added since.
    if (listedNames.contains(userName) || userExists(userName))
        return refused(QStringLiteral("用户名已经存在!"));
    // A missing password is not a refusal: the user is told what to type and the third flag of the
    // result is set.
    if (password.isEmpty()) {
        prompts_.information(QStringLiteral("请输入要添加的用户名和其密码，然后再按一下“添加用户”按钮"));
        return {false, {}, true};
    }
    if (password != repeated)
        return refused(QStringLiteral("两次输入的密码不相同，请检查。"));
    // Answering No adds nothing and returns a refusal with a notice.
    if (!prompts_.askYesNo(QStringLiteral("是否更改 ") + userName + QStringLiteral("的权限"),
                           QStringLiteral("提示"), userprompts::UserPrompts::Tone::Warning))
        return refused(QStringLiteral("用户没有添加。"));

    // The statement lists NAME, PW, then each right column with a marker of the same name, for
    // example "insert into YONGHUMING (NAME, PW, bkan, ...) values (:name, :pw, :bkan, ...)".
    const auto columns = rightsColumns(boxes);
    QStringList names = {"NAME", "PW"};
    QStringList markers = {":name", ":pw"};
    for (const auto& column : columns) {
        names.append(column.first);
        markers.append(":" + column.first);
    }
    db::Statement insert(transaction_, "insert into YONGHUMING (" + names.join(", ") + ") values (" +
                                           markers.join(", ") + ")");
    insert.setParam("name", userName);
    // Stored as the hash of the trimmed text, like every password storePassword writes.
    insert.setParam("pw", passwordhash::hash(password.trimmed()));
    for (const auto& column : columns)
        insert.setParam(column.first, column.second);
    insert.execute();
    transaction_.commit();
    return {true, QStringLiteral("保存成功，下次启动该程序时此用户才能生效。"), false};
}

LoginCommandResult LoginService::deleteUser(const QString& userName) {
    if (auto refusal = refuseUnlessAdministrator())
        return *refusal;
    if (userName.isEmpty())
        return refused(QStringLiteral("请选择一个用户！"));
    // The office would be left without anyone who can manage its users and settings, and making
    // the office again does not bring an administrator back.
    if (userName.trimmed() == LoginName_)
        return refused(QStringLiteral("不能删除当前登录的用户。"));
    if (lastSettingsHolder(userName))
        return refused(QStringLiteral("该用户是唯一有系统设置权限的用户，不能删除。"));
    const bool shown = shown_ && shown_->name == userName;
    // Only a shown user's loaded columns guard the delete. Any other name gets an empty
    // LoadedRecord.
    const db::LoadedRecord unchanged = shown ? shown_->columns : db::LoadedRecord();
    db::Statement remove(transaction_,
                         "delete from YONGHUMING where NAME = :name and " + unchanged.unchangedCondition());
    remove.setParam("name", userName);
    unchanged.bindTo(remove);
    remove.execute();
    // For a name never shown, no deleted row means there was no such user. For the shown user, a
    // zero count goes on to requireRecordWritten, which uses userExists to tell a deleted row from
    // a changed one.
    if (remove.rowsAffected() == 0 && !shown)
        return refused(QStringLiteral("该用户不存在！嘻嘻"));
    try {
        db::requireRecordWritten(remove, QStringLiteral("用户 ") + userName,
                                 [&] { return userExists(userName); });
    } catch (const db::RecordConflict& conflict) {
        // The prompt's answer decides reread. Nothing is committed on this path.
        LoginCommandResult result = refused({});
        result.reread = userprompts::answerRecordConflict(prompts_, conflict);
        return result;
    }
    // Dropping the record keeps later commands from using the deleted user's values.
    shown_.reset();
    // Committed at once: a standby or a lost connection must not undo a deletion already reported.
    transaction_.commit();
    return {true, QStringLiteral("该用户已经被删除！"), false};
}

LoginCommandResult LoginService::setUserPassword(const QString& userName, const QString& password,
                                                 const QString& repeated) {
    if (auto refusal = refuseUnlessAdministrator())
        return *refusal;
    const bool shown = shown_ && shown_->name == userName;
    // An empty name skips the query and counts as an unknown user.
    const std::optional<QString> stored = userName.isEmpty() ? std::nullopt : storedPassword(userName);
    if (!stored) {
        // A shown user who is now missing was deleted after being shown, and is reported with the
        // conflict's deleted message.
        if (shown)
            return refused(
                db::RecordConflict(db::RecordConflict::Kind::Deleted, QStringLiteral("用户 ") + userName)
                    .message());
        return refused(QStringLiteral("该用户不存在,所以无法更改密码"));
    }
    if (password.isEmpty())
        return refused(QStringLiteral("新密码不能为空"));
    if (password != repeated)
        return refused(QStringLiteral("密码输入前后不一！"));
    // The password replaced is the one stored when the form showed the user (a name typed: when
    // the command began); the user's own change made since stays.
    if (!storePassword(userName, password, shown ? shown_->password : *stored)) {
        LoginCommandResult result = refused({});
        result.reread = userprompts::answerRecordConflict(
            prompts_,
            db::RecordConflict(db::RecordConflict::Kind::Changed, QStringLiteral("用户 ") + userName));
        // Reloading replaces the record with the password now stored, so the next attempt is made
        // over that value.
        if (result.reread)
            rightsOf(userName);
        return result;
    }
    // Refreshed to the newly stored hash, so a second change from the same form passes the
    // password condition.
    if (shown)
        shown_->password = storedPassword(userName).value_or(QString());
    return {true, QStringLiteral("该用户的密码已经修改！将在下次登陆时生效"), false};
}

LoginCommandResult LoginService::saveRights(const QString& userName, const RightsBoxes& boxes) {
    if (auto refusal = refuseUnlessAdministrator())
        return *refusal;
    if (userName.isEmpty())
        return refused(QStringLiteral("请选择一个用户！"));
    const db::RecordConflict deleted(db::RecordConflict::Kind::Deleted, QStringLiteral("用户 ") + userName);
    if (!(shown_ && shown_->name == userName)) {
        // A name typed, not chosen: the boxes are compared with the user's rights as stored now,
        // and the question names the user.
        if (!rightsOf(userName))
            return refused(QStringLiteral("该用户不存在！嘻嘻"));
    } else if (!userExists(userName)) {
        return refused(deleted.message());
    }
    // Only the boxes changed since the form showed the user are written, so that another
    // workstation's change of the other boxes stays.
    auto columns = rightsColumns(boxes);
    // shown_ is set by now: either it already held userName or rightsOf has just loaded it.
    const auto before = rightsColumns(shown_->boxes);
    // The loop walks backwards so that removeAt does not shift indexes still to be visited. Pairs
    // are compared as name and value; for example, changing only kxie from "是" to "否" leaves the
    // single pair {"kxie", "否"}.
    for (qsizetype i = columns.size() - 1; i >= 0; --i)
        if (columns.at(i) == before.at(i))
            columns.removeAt(i);
    // The settings right counts as taken away only when kxie is among the changed columns and its
    // new box is off.
    const bool takesSettingsRight =
        !boxes.kxie && std::any_of(columns.cbegin(), columns.cend(),
                                   [](const auto& c) { return c.first == QStringLiteral("kxie"); });
    // Without a user holding the settings right nobody could manage the users again.
    if (takesSettingsRight && userName.trimmed() == LoginName_)
        return refused(QStringLiteral("不能取消当前登录用户的系统设置权限。"));
    if (takesSettingsRight && lastSettingsHolder(userName))
        return refused(QStringLiteral("该用户是唯一有系统设置权限的用户，不能取消其系统设置权限。"));
    if (!prompts_.askYesNo(QStringLiteral("是否更改 ") + userName + QStringLiteral("的权限"),
                           QStringLiteral("提示"), userprompts::UserPrompts::Tone::Warning))
        return {};
    // With nothing changed, no update runs, but the record is still reloaded and success is
    // reported.
    if (!columns.isEmpty()) {
        // Each box written only while it is stored as the form showed it.
        QStringList assignments, written;
        for (const auto& column : columns) {
            assignments.append(column.first + " = :" + column.first);
            written.append(column.first);
        }
        // The condition covers only the written columns, so a change made elsewhere to other
        // columns does not block the save.
        const db::LoadedRecord unchanged = shown_->columns.only(written);
        try {
            transaction_.run([&] {
                db::Statement update(transaction_, "update YONGHUMING set " + assignments.join(", ") +
                                                       " where NAME = :name and " +
                                                       unchanged.unchangedCondition());
                update.setParam("name", userName);
                for (const auto& column : columns)
                    update.setParam(column.first, column.second);
                unchanged.bindTo(update);
                update.execute();
                // A RecordConflict raised here leaves run and is caught below.
                db::requireRecordWritten(update, deleted.record(), [&] { return userExists(userName); });
            });
        } catch (const db::RecordConflict& conflict) {
            LoginCommandResult result = refused({});
            result.reread = userprompts::answerRecordConflict(prompts_, conflict);
            if (result.reread)
                rightsOf(userName);
            return result;
        }
    }
    // Reloading makes the next save compare against what is stored now.
    rightsOf(userName);
    return {true, QStringLiteral("权限分配保存成功。"), false};
}

std::optional<LoginCommandResult> LoginService::refuseUnlessAdministrator() const {
    if (!loggedIn_)
        return refused(NotLoggedInText);
    if (!rights_.kxie)
        return refused(QStringLiteral("您没有系统设置的权限。"));
    return std::nullopt;
}

bool LoginService::lastSettingsHolder(const QString& userName) {
    // Every row is read, and each kxie goes through fromColumns, so padding is trimmed here too.
    db::Statement users(transaction_, "select * from YONGHUMING");
    users.execute();
    bool holds = false;
    bool othersHold = false;
    while (users.next()) {
        const bool kxie = UserRights::fromColumns(columnsOf(users)).kxie;
        (users.value("NAME").toString().trimmed() == userName.trimmed() ? holds : othersHold) |= kxie;
    }
    // A user without kxie is never the last holder, and a table where nobody holds it also gives
    // false.
    return holds && !othersHold;
}

bool LoginService::userExists(const QString& userName) {
    db::Statement row(transaction_, "select 1 from YONGHUMING where NAME = :name");
    row.setParam("name", userName);
    row.execute();
    return row.next();
}

std::optional<QString> LoginService::storedPassword(const QString& userName) {
    db::Statement row(transaction_, "select PW from YONGHUMING where NAME = :name");
    row.setParam("name", userName);
    row.execute();
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

bool LoginService::storePassword(const QString& userName, const QString& password, const QString& was) {
    // Stored passwords were always compared trimmed, so the trimmed text is what is kept.
    return transaction_.run([&] {
        db::Statement update(
            transaction_,
            "update YONGHUMING set PW = :pw where NAME = :name and PW is not distinct from :was");
        update.setParam("pw", passwordhash::hash(password.trimmed()));
        update.setParam("name", userName);
        update.setParam("was", was);
        update.execute();
        // False when the name is gone or PW no longer equals was. Callers treat that as a conflict
        // or ignore it.
        return update.rowsAffected() > 0;
    });
}

} // namespace picture
