#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "Dataset.h"
#include "RecordConflict.h"
#include "picture/core/UserRights.h"

namespace db {
class Transaction;
}

namespace userprompts {
class UserPrompts;
}

namespace picture {

// What a command of the login page or of the user administration came to. notice is the text for
// the notice box (empty: none); done is true only when the change was made and committed.
struct LoginCommandResult {
    bool done = false;
    QString notice;
    // The add command clears the name field when the password was left empty.
    bool clearName = false;
    // The user was changed on another workstation since the form showed it and the user asked
    // for the stored rights: the form shows them again.
    bool reread = false;
};

// Login, log out, the own password and the user administration of the settings page, over the
// user table YONGHUMING of the main database. Names and passwords reach the SQL as bound
// parameters only, and passwords are stored as salted hashes (a row still holding a plain-text
// password is accepted and rehashed at its next login). The administration commands run only
// while a user with the settings right is logged in. Their questions go to the user through prompts.
class LoginService {
public:
    LoginService(db::Transaction& mainTransaction, userprompts::UserPrompts& prompts);

    // Called before the login reads the user table: connects the main database when it is not
    // connected (after start-up in remote server mode).
    void setEnsureConnected(std::function<void()> ensureConnected) {
        ensureConnected_ = std::move(ensureConnected);
    }

    // logIn. On success the session holds the trimmed name and the rights.
    LoginCommandResult login(const QString& userName, const QString& typedPassword);
    // logInAgain: every right cleared; commands and page changes are refused until a login.
    void logOut();

    bool loggedIn() const { return loggedIn_; }
    const QString& LoginName() const { return LoginName_; }
    const UserRights& rights() const { return rights_; }
    UserRights& rights() { return rights_; }

    // changeOwnPassword, second press: the old password as typed in the password field, the new one twice.
    LoginCommandResult changeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                         const QString& repeated);

    // select NAME from YONGHUMING, trimmed, in the table's order.
    QStringList userNames();
    // guanxianxianshi: the rights boxes of the user of exactly that name; nullopt when there is none.
    // They are kept as the form shows them: a later save of that user's rights writes only the
    // boxes changed since, and a delete finds whether the user changed meanwhile.
    std::optional<RightsBoxes> rightsOf(const QString& userName);

    // BitBtn3Click: listedNames are the names ListBox1 shows. Asks the rights question; the user
    // is written with the rights in one statement after Yes, and nothing is written after No.
    LoginCommandResult addUser(const QString& userName, const QString& password, const QString& repeated,
                               const RightsBoxes& boxes, const QStringList& listedNames);
    // BitBtn4Click; the user of exactly that name. The logged-in user and the last user with the
    // settings right (kxie) are refused. The user shown by rightsOf is deleted only while its
    // stored rights are those shown; a user deleted elsewhere is said so.
    LoginCommandResult deleteUser(const QString& userName);
    // BitBtn5Click: another user's password.
    LoginCommandResult setUserPassword(const QString& userName, const QString& password,
                                       const QString& repeated);
    // quanxianbaocun: asks, then writes the boxes to the user's row: for the user rightsOf showed,
    // only the boxes changed since. Refused when it would take the settings right (kxie) from the
    // logged-in user or from the last user holding it; a user deleted meanwhile is said so and
    // nothing is written.
    LoginCommandResult saveRights(const QString& userName, const RightsBoxes& boxes);

    // The user table as a list, opened by the lookup below.
    db::Dataset users;
    // Moves users to the first user whose column begins with the value, ignoring letter case.
    bool locateUser(const QString& column, const QString& value);

private:
    std::optional<LoginCommandResult> refuseUnlessAdministrator() const;
    bool userExists(const QString& userName);
    // Whether the user holds the settings right and no other user does.
    bool lastSettingsHolder(const QString& userName);
    // The user's stored password text; nothing when there is no such user.
    std::optional<QString> storedPassword(const QString& userName);
    // Stores the password's hash and commits, only while the row still holds was (the stored text
    // read, or proved, before): false, with nothing written, when it changed or the user is gone.
    bool storePassword(const QString& userName, const QString& password, const QString& was);

    // The user whose rights rightsOf last read, with them as read.
    struct ShownUser {
        QString name;
        RightsBoxes boxes;
        db::LoadedRecord columns;
        QString password; // PW as stored
    };
    std::optional<ShownUser> shown_;

    db::Transaction& transaction_;
    userprompts::UserPrompts& prompts_;
    std::function<void()> ensureConnected_;
    bool loggedIn_ = false;
    QString LoginName_;
    UserRights rights_;
};

} // namespace picture
