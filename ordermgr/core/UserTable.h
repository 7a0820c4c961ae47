#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ordermgr/core/UserRights.h"

namespace db {
class Statement;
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

    explicit UserTable(db::Statement& statement) : statement_(statement) {}

    std::optional<Row> find(const QString& userId);
    // Inserts the user with today's date. Raises db::Error (a duplicate name among them).
    void add(const QString& userId, const QString& password, const UserRights& rights);
    // The number of rows changed: 0 when no user has the name.
    int setPassword(const QString& userId, const QString& password);
    int setRights(const QString& userId, const UserRights& rights);
    int remove(const QString& userId);
    // Every user's name, trailing blanks removed.
    QStringList userIds();
    // The users whose rights hold the right on the module, trailing blanks removed.
    QStringList usersWithRight(const QString& module, const QString& right);

    // Whether the typed password matches the stored value: a hash is checked as such; any other
    // value is an older row, matched when it deciphers with the user-password key to the typed
    // text or equals it as plain text (*legacy is then set). An empty stored value matches nothing.
    static bool passwordMatches(const QString& stored, const QString& typed, bool* legacy = nullptr);

private:
    db::Statement& statement_;
};

} // namespace ordermgr
