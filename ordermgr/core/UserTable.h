#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "RecordConflict.h"
#include "ordermgr/core/UserRights.h"

#include "Statement.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// The users of the order program (musertable): login names with their password and the seven
// rights lists. Passwords are stored as salted hashes; a row written by an older version still
// holds the password scrambled with the user-password key, or in plain text, until its user's
// next login replaces it by a hash. Every value reaches the SQL as a bound parameter.
class UserTable {
public:
    struct Row {
        QString storedPassword; // trailing blanks removed
        UserRights rights;      // trailing blanks removed, never cut
    };

    // On the caller's statement, for reads and writes inside its own unit of work.
    explicit UserTable(db::Statement& statement) : statement_(statement) {}
    // On a statement of its own in the transaction, for the user commands below.
    explicit UserTable(db::Transaction& transaction);

    // The record name of a user in the messages of changes met elsewhere: "用户 <name>".
    static QString recordName(const QString& userId);

    std::optional<Row> find(const QString& userId);
    // The user's rights columns as a form shows them, for a later change or delete from that
    // form; empty when there is no such user.
    db::LoadedRecord shownRights(const QString& userId);
    // Inserts the user with today's date. Raises db::Error (a duplicate name among them).
    void add(const QString& userId, const QString& password, const UserRights& rights);
    // The number of rows changed: 0 when no user has the name.
    int setPassword(const QString& userId, const QString& password);
    // As setPassword, only while the stored password is still the one read (stored, as find()
    // gives it): 0 when it changed or the user is gone meanwhile.
    int replacePassword(const QString& userId, const QString& stored, const QString& password);
    // Every user's name, trailing blanks removed.
    QStringList userIds();
    // The users whose rights hold the right on the module, trailing blanks removed.
    QStringList usersWithRight(const QString& module, const QString& right);

    // The user commands of the users tab, the password windows and the lock screen. Each commits
    // its work, keeping the transaction.
    //
    // False, with nothing committed, on a database error or when a user of that name (letter case
    // aside) is stored already, added meanwhile elsewhere: *nameTaken then says so.
    bool addUser(const QString& userId, const QString& password, const QString& rightsText,
                 bool* nameTaken = nullptr);
    // shown: the user's rights as a form showed them (shownRights). The user is deleted only while
    // the stored rights still are those: db::RecordConflict otherwise (changed or deleted
    // meanwhile, or nothing shown), nothing written. Database errors reach the caller.
    bool removeUser(const QString& userId, const db::LoadedRecord& shown);
    bool changePassword(const QString& userId, const QString& newPassword);
    // As removeUser: rights are written only while the stored rights are those shown.
    bool changeRights(const QString& userId, const QString& rightsText, const db::LoadedRecord& shown);
    // The user's rights as text; no rights when there is no such user.
    QString rightsText(const QString& userId);
    // Whether the password is the one stored for the user.
    bool verifyPassword(const QString& userId, const QString& password);

    // Whether the typed password matches the stored value: a hash is checked as such; any other
    // value is an older row, matched when it deciphers with the user-password key to the typed
    // text or equals it as plain text (*legacy is then set). An empty stored value matches nothing.
    static bool passwordMatches(const QString& stored, const QString& typed, bool* legacy = nullptr);

private:
    std::optional<db::Statement> ownStatement_;
    db::Statement& statement_;
};

} // namespace ordermgr
