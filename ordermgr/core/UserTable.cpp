/*
 * Reads and changes musertable rows through one statement, either the caller's or one the object
 * owns in the given transaction, closing it before each new query. The single-statement calls
 * (find, add, setPassword and the like) commit nothing themselves. The user commands build on
 * them: addUser, removeUser and changeRights wrap their work in the transaction's run, and
 * changePassword commits explicitly. removeUser and changeRights make the write conditional on the
 * rights a form loaded, through the LoadedRecord's condition and parameters. Passwords are hashed
 * on every write and matched against hashes or older stored forms.
 */
#include "ordermgr/core/UserTable.h"

#include <QDate>

#include "ConversionError.h"
#include "DbError.h"
#include "Gbk.h"
#include "PasswordHash.h"
#include "Statement.h"
#include "TextScrambler.h"
#include "Transaction.h"
#include "WorkstationSettings.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// Binds the seven lists under the column names MCK .. MGL, so the SQL must name its parameters
// exactly as the columns.
void bindRights(db::Statement& statement, const UserRights& rights) {
    const QStringList columns = UserRights::columnNames();
    for (int i = 0; i < UserRights::Count; ++i)
        statement.setParam(columns[i], rights.list(i));
}

} // namespace

// ownStatement_ is declared before statement_, so it is constructed first and the reference binds
// to a live object.
UserTable::UserTable(db::Transaction& transaction)
    : ownStatement_(std::in_place, transaction), statement_(*ownStatement_) {}

QString UserTable::recordName(const QString& userId) {
    return QStringLiteral("用户 ") + orders::TrimRight(userId);
}

db::LoadedRecord UserTable::shownRights(const QString& userId) {
    statement_.close();
    statement_.setSql("select MCK,MSR,MXG,MSC,MSH,MDY,MGL from musertable where userid = :userid");
    statement_.setParam("userid", userId);
    try {
        statement_.execute();
    } catch (const db::Error& e) {
        // A user id longer than the column gives a truncation error. It is treated as no user, an
        // empty LoadedRecord, which removeUser and changeRights then report as deleted.
        if (e.isStringTruncation())
            return {};
        throw;
    }
    db::LoadedRecord shown;
    // Left empty when no row matches, with the same meaning as the truncation case.
    if (statement_.next())
        shown = db::LoadedRecord::fromRow(statement_, UserRights::columnNames());
    statement_.close();
    return shown;
}

std::optional<UserTable::Row> UserTable::find(const QString& userId) {
    statement_.close();
    statement_.setSql("select mpasswords,MCK,MSR,MXG,MSC,MSH,MDY,MGL from musertable where userid = :userid");
    statement_.setParam("userid", userId);
    try {
        statement_.execute();
    } catch (const db::Error& e) {
        // A name longer than the column holds is no user's name.
        if (e.isStringTruncation())
            return std::nullopt;
        throw;
    }
    if (!statement_.next())
        return std::nullopt;
    Row row;
    row.storedPassword = orders::TrimRight(statement_.value(0).toString());
    std::array<QString, UserRights::Count> lists;
    // Columns 1 .. 7 of the select are the rights in MCK .. MGL order; column 0 is the password.
    for (int i = 0; i < UserRights::Count; ++i)
        lists[i] = orders::TrimRight(statement_.value(i + 1).toString());
    row.rights = UserRights(lists);
    statement_.close();
    return row;
}

void UserTable::add(const QString& userId, const QString& password, const UserRights& rights) {
    statement_.close();
    statement_.setSql("insert into musertable(userid,mpasswords,userregdate,MCK,MSR,MXG,MSC,MSH,MDY,MGL) "
                      "values(:userid,:password,:regdate,:MCK,:MSR,:MXG,:MSC,:MSH,:MDY,:MGL)");
    statement_.setParam("userid", userId);
    // Only the hash reaches the table, not the typed text.
    statement_.setParam("password", passwordhash::hash(password));
    statement_.setParam("regdate", QDate::currentDate());
    bindRights(statement_, rights);
    statement_.execute();
}

int UserTable::setPassword(const QString& userId, const QString& password) {
    statement_.close();
    statement_.setSql("update musertable set mpasswords = :password where userid = :userid");
    statement_.setParam("password", passwordhash::hash(password));
    statement_.setParam("userid", userId);
    statement_.execute();
    return statement_.rowsAffected();
}

int UserTable::replacePassword(const QString& userId, const QString& stored, const QString& password) {
    statement_.close();
    statement_.setSql("update musertable set mpasswords = :password where userid = :userid and "
                      "mpasswords = :stored");
    statement_.setParam("password", passwordhash::hash(password));
    statement_.setParam("userid", userId);
    // stored must be the value find returned; once the password has changed meanwhile, no row
    // matches and 0 is returned.
    statement_.setParam("stored", stored);
    statement_.execute();
    return statement_.rowsAffected();
}

QStringList UserTable::userIds() {
    statement_.close();
    statement_.setSql("select userid from musertable");
    statement_.execute();
    QStringList users;
    while (statement_.next())
        users << orders::TrimRight(statement_.value(0).toString());
    statement_.close();
    return users;
}

QStringList UserTable::usersWithRight(const QString& module, const QString& right) {
    statement_.close();
    statement_.setSql("select userid,MCK,MSR,MXG,MSC,MSH,MDY,MGL from musertable");
    statement_.execute();
    QStringList users;
    while (statement_.next()) {
        std::array<QString, UserRights::Count> lists;
        for (int i = 0; i < UserRights::Count; ++i)
            lists[i] = orders::TrimRight(statement_.value(i + 1).toString());
        // Rights are matched in the program, not in SQL, so every user's row is read; modules are
        // compared as whole names, as in listHasModule.
        if (UserRights(lists).has(module, right))
            users << orders::TrimRight(statement_.value(0).toString());
    }
    statement_.close();
    return users;
}

bool UserTable::addUser(const QString& userId, const QString& password, const QString& rightsText,
                        bool* nameTaken) {
    if (nameTaken)
        *nameTaken = false;
    try {
        // One unit: a refused insert is rolled back, not left open while the user reads why. The
        // list compares names without regard to case, so a name stored meanwhile in another case
        // is taken as well.
        return statement_.transaction().run([&] {
            statement_.close();
            // upper on both sides makes "Admin" and "ADMIN" the same name.
            statement_.setSql("select 1 from musertable where upper(userid) = upper(:userid)");
            statement_.setParam("userid", userId);
            statement_.execute();
            const bool taken = statement_.next();
            statement_.close();
            if (!taken)
                add(userId, password, UserRights::fromRightsText(rightsText));
            if (nameTaken)
                *nameTaken = taken;
            return !taken;
        });
    } catch (const db::Error& error) {
        // Added by another workstation between the look and the insert.
        if (nameTaken)
            *nameTaken = error.isUniqueViolation();
        // Other database errors also end here with false, and nameTaken then stays false as set at
        // the start.
        return false;
    }
}

bool UserTable::removeUser(const QString& userId, const db::LoadedRecord& shown) {
    // Without the rights shown there is nothing to compare: the user was gone when they were read.
    if (shown.isEmpty())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(userId));
    // One unit: a delete refused as changed or gone leaves no transaction open behind the box
    // that says so.
    statement_.transaction().run([&] {
        statement_.close();
        // unchangedCondition adds the comparison with the shown rights columns; bindTo binds its
        // parameters below.
        statement_.setSql("delete from musertable where userid = :userid and " + shown.unchangedCondition());
        statement_.setParam("userid", userId);
        shown.bindTo(statement_);
        statement_.execute();
        // The callback tells requireRecordWritten whether the user still exists by reading the row
        // again on the same statement.
        db::requireRecordWritten(statement_, recordName(userId), [&] { return find(userId).has_value(); });
    });
    return true;
}

bool UserTable::changePassword(const QString& userId, const QString& newPassword) {
    bool done = false;
    try {
        // A database error leaves done false, and the commit below still runs.
        done = setPassword(userId, newPassword) > 0;
    } catch (const db::Error&) {
    }
    // Committed on both paths, ending the transaction the update ran in.
    statement_.transaction().commit();
    return done;
}

bool UserTable::changeRights(const QString& userId, const QString& rightsText,
                             const db::LoadedRecord& shown) {
    if (shown.isEmpty())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(userId));
    statement_.transaction().run([&] {
        statement_.close();
        statement_.setSql(
            "update musertable set MCK=:MCK,MSR=:MSR,MXG=:MXG,MSC=:MSC,MSH=:MSH,MDY=:MDY,MGL=:MGL "
            "where userid = :userid and " +
            shown.unchangedCondition());
        // A rights text with fewer than seven parts writes empty lists for the rest.
        bindRights(statement_, UserRights::fromRightsText(rightsText));
        statement_.setParam("userid", userId);
        shown.bindTo(statement_);
        statement_.execute();
        db::requireRecordWritten(statement_, recordName(userId), [&] { return find(userId).has_value(); });
    });
    return true;
}

QString UserTable::rightsText(const QString& userId) {
    const std::optional<Row> row = find(userId);
    // An unknown user yields seven empty lists, each followed by "!!".
    return row ? row->rights.rightsText() : UserRights().rightsText();
}

bool UserTable::verifyPassword(const QString& userId, const QString& password) {
    const std::optional<Row> row = find(userId);
    return row && passwordMatches(row->storedPassword, password);
}

bool UserTable::passwordMatches(const QString& stored, const QString& typed, bool* legacy) {
    if (legacy)
        *legacy = false;
    if (stored.isEmpty())
        return false;
    // A hash is checked only as a hash; the older forms below are not tried and legacy stays
    // false.
    if (passwordhash::isHash(stored))
        return passwordhash::matches(stored, typed);

    bool matched = false;
    try {
        // The stored text is taken as Latin-1 bytes, deciphered with the workstation's
        // user-password key and decoded from GBK before the comparison.
        const QByteArray plain =
            textscrambler::DecipherBytes(stored.toLatin1(), WorkstationSettings().userPasswordKey());
        matched = gbk::decode(plain) == typed;
    } catch (const ConversionError&) {
        // Not a scrambled text: a password an older version kept as it was typed.
    }
    // Also reached when deciphering worked but gave another text, so a plain-text password that
    // happens to decipher is still matched.
    if (!matched)
        matched = stored == typed;
    // legacy is set only on a match of an older form, which tells the caller the row still holds
    // no hash.
    if (legacy)
        *legacy = matched;
    return matched;
}

} // namespace ordermgr
