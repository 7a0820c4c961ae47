// The data module of the order program (DataModule7): connections and the session.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "Attachment.h"
#include "Transaction.h"
#include "ordermgr/core/ColourDictionary.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/core/UserTable.h"

namespace ordermgr {

// A login under way (OrderDataModule::beginLogin): the user's row and the settings rows are read,
// and the typed password is being compared with the stored hash on a thread of its own, since that
// comparison is slow on purpose. Nothing of the session changes until finishLogin() accepts it.
class PendingLogin {
public:
    bool userFound() const { return row_.has_value(); }
    // The rights the user's row holds: granted only once finishLogin() accepted the password.
    UserRights rights() const { return row_ ? row_->rights : UserRights(); }

private:
    friend class OrderDataModule;
    QString user_;
    QString password_;
    std::optional<UserTable::Row> row_;
    // A hash is compared here; an older row's value was compared at once.
    std::future<bool> hashMatches_;
    bool olderRowMatches_ = false;
    bool legacy_ = false;
    QList<SystemSettings::Row> settingsRows_;
};

// The data module of the order program: the main and the picture connection with one session
// transaction each, and the session: the user, the rights and the settings read at login, and
// the company information and the colour names, read once per session. The tables belong to
// the stores: each takes the connection or the transaction it works on from here.
class OrderDataModule : public QObject {
    Q_OBJECT
public:
    static constexpr int PictureIdleMilliseconds = 60000;

    explicit OrderDataModule(QObject* parent = nullptr);
    ~OrderDataModule() override;

    // The connections and their transactions.
    db::Attachment IBDatabase1pic; // picture database
    db::Attachment IBDatabase3ord; // main database
    // Each keeps only a read-only transaction while the program is idle; a command's writes go
    // to a transaction of the command that its commit ends.
    db::Transaction IBTransaction1{IBDatabase1pic, db::Transaction::Mode::Session};
    db::Transaction IBTransaction3{IBDatabase3ord, db::Transaction::Mode::Session};

    // The one writer of the orders' rows and states, each command a unit of work of its own on
    // the main connection.
    OrderBook& orderBook() { return orderBook_; }

    // --- Connections, login, rights and settings ---

    void SetExeFolder(const QString& folder);
    QString exeFolder() const;

    // Opens the picture database (kind 1) or the main database (kind 3) with the address and the
    // credentials inf.ini holds now; 1 when the connection is open, 0 when it failed (the reason
    // is in lastConnectionError()). A missing or damaged user name or password is a failure.
    int OpenDatabases(int kind);
    // Starts attaching the main database, with what inf.ini holds now, on a thread of its own,
    // and reads the row of the user named (the one the login window offers): the login window
    // calls it as it shows, so the attach is done while the user types. OpenDatabases(3) then
    // takes that connection when inf.ini still names the same database and login; otherwise it
    // attaches as usual. Does nothing while the main database is open or an attach is under way,
    // or when inf.ini cannot be read.
    void attachMainDatabaseAhead(const QString& user = {});
    // True when that attach has succeeded and inf.ini still names what it attached, so that
    // OpenDatabases(3) takes its connection at once.
    bool mainConnectionAtHand() const;
    // When that attach has read the row of this user, starts comparing the password with the
    // row's stored hash on a thread of its own, ahead of beginLogin(), which reads the row again
    // and uses this comparison only when that row holds the same hash.
    void compareAhead(const QString& user, const QString& password);
    QString lastConnectionError() const { return lastConnectionError_; }

    // Kinds 0 and 1 close the picture connection; kind 2 only clears the open flag.
    void ClosePictureDatabase(int kind);
    void SetPictureDbOpen(bool open) { pictureDbOpen_ = open; }
    bool pictureDbOpen() const { return pictureDbOpen_; }
    // Every use of the picture connection goes through here: it opens the connection when the
    // idle timer closed it and starts the idle time again. False when it cannot be opened.
    bool UsePictureDatabase();
    void setPictureIdleInterval(int milliseconds);

    // Checks the user's password; on success stores the user, the rights and the settings, all
    // at once. A row that still holds an older password form gets a hash now.
    bool CheckLogin(const QString& user, const QString& password);
    // CheckLogin in two halves, so that the caller can get on with its own reads and preparations
    // while the password is compared: beginLogin reads the user's row and the settings rows and
    // starts the comparison; finishLogin waits for it and, when it matched, does the rest of
    // CheckLogin. Until then the session is as it was, and after a refusal it stays so.
    std::unique_ptr<PendingLogin> beginLogin(const QString& user, const QString& password);
    bool finishLogin(PendingLogin& login);
    // Reads the settings rows. A row of 1200 .. 1205 that holds no number keeps its default and
    // is named in one warning.
    void LoadSystemSettings();
    // Where that warning goes: the program shows it to the user.
    void setSettingsWarning(std::function<void(const QString& text)> warning) {
        settingsWarning_ = std::move(warning);
    }
    QString CurrentUserId() const { return currentUserId_; }
    bool HasRight(const QString& module, const QString& right) const { return rights_.has(module, right); }
    const UserRights& rights() const { return rights_; }
    const SystemSettings& settings() const { return settings_; }
    // The user's row as the login found it (after an older password form was replaced by a hash).
    const UserTable::Row& currentUserRow() const { return currentUserRow_; }

    // The flag of rcinfo main 1111 .. 1114 in memory, as the settings tab switched it.
    void setFlag(int number, bool on);

    // --- Session caches: read at the first use and kept until the program ends ---

    // "<公司>" + name gives the company information of that name; anything else the empty text.
    QString CompanyInfoValue(const QString& templateKey);
    // The colour names of a seven-character colour code, from the colour dictionary.
    QString ColourCodeToText(const QString& colourCode);

private:
    void IBDatabase1picIdleTimer();
    // The address and the credentials inf.ini holds now; throws ConversionError when a credential
    // is missing or damaged.
    db::ConnectionParams connectionParams(bool picture) const;
    // The connection attachMainDatabaseAhead() opened for these parameters, or null. Throws the
    // attach's error when the caller had to wait for that attach of the same parameters and it
    // failed, so that a missing server is not waited for twice.
    std::unique_ptr<db::Attachment> takeMainAttachedAhead(const db::ConnectionParams& params);
    // The comparison of a password with a stored hash, on a thread of its own when one can be had.
    static std::future<bool> startComparison(const QString& stored, const QString& password);
    QList<SystemSettings::Row> readSystemSettingsRows();
    SystemSettings systemSettingsFrom(const QList<SystemSettings::Row>& rows);

    OrderBook orderBook_{IBDatabase3ord};
    QString exeFolder_;
    QString lastConnectionError_;
    bool pictureDbOpen_ = false;
    QTimer pictureIdleTimer_;

    std::function<void(const QString&)> settingsWarning_;
    // What attachMainDatabaseAhead() works on: its thread fills it in and sets done last.
    struct MainAttachAhead {
        db::ConnectionParams params;
        QString user;
        std::unique_ptr<db::Attachment> attachment;
        std::optional<UserTable::Row> userRow;
        std::exception_ptr error;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<MainAttachAhead> mainAhead_;
    std::future<void> mainAheadRun_;
    // The comparison compareAhead() started: its user, the stored hash and the typed password.
    struct ComparisonAhead {
        QString user;
        QString stored;
        QString password;
        std::future<bool> matches;
    };
    std::optional<ComparisonAhead> comparisonAhead_;
    QString currentUserId_;
    UserRights rights_;
    UserTable::Row currentUserRow_;
    SystemSettings settings_;

    QMap<QString, QString> companyInfo_;
    bool companyInfoLoaded_ = false;
    ColourDictionary colours_;
};

} // namespace ordermgr
