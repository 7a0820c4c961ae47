// The data module of the order program (DataModule7): connections and the session.
#pragma once

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

#include "Attachment.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/ColourDictionary.h"
#include "ordermgr/core/OrderBook.h"
#include "ordermgr/core/PriceCoefficients.h"
#include "ordermgr/core/SystemSettings.h"
#include "ordermgr/core/UserRights.h"

namespace ordermgr {

// The part stock record ReadPartStock gives.
struct PartStock {
    float shul = 0;
    float mpshul = 0;
    float beiyong5 = 0;
    float beiyong6 = 0;
    QString SUXT; // at most 18 characters
    QString yans; // at most 18 characters
};

// The data module of the order program: the main and the picture connection with one
// transaction each and the session (user, rights, settings). The shared statements and the SQL
// routines below serve the features that do not have stores of their own yet.
//
// Writes end with a commit that keeps the transaction open (commit retaining), unless a routine
// says otherwise. Values reach the SQL as bound parameters; the routines that take SQL parts
// (a table, a column, a condition) take the program's own text, never a typed value.
class OrderDataModule : public QObject {
    Q_OBJECT
public:
    static constexpr int PictureIdleMilliseconds = 60000;

    explicit OrderDataModule(QObject* parent = nullptr);
    ~OrderDataModule() override;

    // Connections and their components.
    db::Attachment IBDatabase1pic; // picture database
    db::Attachment IBDatabase3ord; // main database
    db::Transaction IBTransaction1{IBDatabase1pic};
    db::Transaction IBTransaction3{IBDatabase3ord};
    db::Statement IBSQL1{IBTransaction1};
    db::Statement IBSQL2{IBTransaction3};
    db::Statement IBSQL4func{IBTransaction3};
    db::Statement IBSQL4BOM{IBTransaction3}; // the colour and price dictionaries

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

    bool VerifyUserPassword(const QString& password);
    bool AddUser(const QString& user, const QString& password, const QString& rightsText);
    bool DeleteUser(const QString& user);
    // False on a database error, and when no user has the name.
    bool ChangePassword(const QString& user, const QString& newPassword);
    // Database errors reach the caller.
    bool ChangeRights(const QString& user, const QString& rightsText);
    QString ReadRights(const QString& user);
    void WriteSetting(const QString& key, const QString& rctext, const QString& rcflag, int number);
    // The flag of rcinfo main 1111 .. 1114 in memory, as the settings tab switched it.
    void setFlag(int number, bool on);

    // --- One-value queries over a whole SQL text of the program, values bound from params ---

    int SqlScalarInt(const QString& sql, const QVariantMap& params = {});
    QString SqlScalarText(const QString& sql, const QVariantMap& params = {});
    double SqlScalarFloat(const QString& sql, const QVariantMap& params = {});
    bool SqlHasRows(const QString& sql, const QVariantMap& params = {});
    void SqlExec(const QString& sql, const QVariantMap& params = {});
    PartStock ReadPartStock(const QString& sql, const QVariantMap& params = {});

    // --- Statement routines ---

    // "update <table> set <field>= <value> where <condition>": table and field are names, value
    // and condition the program's own SQL (":kh1", "cpsh + 5", "id = :kh2"), params their bound
    // values. False on a database error (nothing committed).
    bool UpdateField(const QString& table, const QString& field, const QString& value,
                     const QString& condition, const QVariantMap& params = {});
    // Header and lines go in one transaction: when one delete fails, nothing is deleted and the
    // error reaches the caller.
    void DeleteOrder(const QString& orderId);
    bool DeleteOrderLines(const QString& orderId, const QString& productCode, bool allLines);
    // table "ddcpgxtable" (item = process name) or "ddsspj" (item = part code); any other
    // table deletes nothing and gives false.
    bool DeletePlanRow(const QString& table, const QString& planKey, const QString& item);
    bool DeleteProcessTracking(const QString& orderId);
    // stage 1 shipping finished, 2 payment finished.
    void MarkShippedOrPaid(int stage, const QString& orderId);

    // --- Checks and lookups ---

    bool CustomerExists(const QString& customerId);
    bool IsCustomerOfSalesman(const QString& customerId, const QString& user);
    bool IsOrderStopped(const QString& orderId);
    double OrderTotal(const QString& orderId);
    // 0.01 when the order has no line of that code.
    double OrderLineUnitPrice(const QString& orderId, const QString& productCode);
    float PriceFromBom(const QString& productCode);
    QDate GetServerDate();
    // "<公司>" + name gives the company information of that name; anything else the empty text.
    QString CompanyInfoValue(const QString& templateKey);
    // The next finished-goods receipt (true) or issue slip number: the server's date digits and
    // the day's serial, drawn in the main transaction and not committed.
    QString NextStoreSlipNo(bool receipt);
    // The same drawn in the caller's transaction (a booking of its own), with the server's date
    // read there too.
    QString NextStoreSlipNo(bool receipt, db::Transaction& transaction);
    QString ColourCodeToText(const QString& colourCode);
    // Label price (cost formula 4) of a product from its net cost and added value.
    float PriceByCostFormula(const QString& productCode, float netCost, float addedValue);

    // Slip kinds of the counter.
    static QString receiptSlipKind() { return QStringLiteral("cprk"); }
    static QString issueSlipKind() { return QStringLiteral("cpck"); }

private:
    void run(db::Statement& statement, const QString& sql, const QVariantMap& params);
    void releaseStatements(bool picture);
    void IBDatabase1picIdleTimer();
    SystemSettings readSystemSettings();

    OrderBook orderBook_{IBDatabase3ord};
    QString exeFolder_;
    QString lastConnectionError_;
    bool pictureDbOpen_ = false;
    QTimer pictureIdleTimer_;

    std::function<void(const QString&)> settingsWarning_;
    QString currentUserId_;
    UserRights rights_;
    SystemSettings settings_;

    QMap<QString, QString> companyInfo_;
    bool companyInfoLoaded_ = false;
    ColourDictionary colours_;
    PriceCoefficients coefficients_;
};

} // namespace ordermgr
