#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "picture/core/PageTable.h"
#include "picture/core/ProgramVersion.h"
#include "picture/settings/FeeRates.h"
#include "picture/settings/SettingsStore.h"

namespace userprompts {
class UserPrompts;
}

namespace picture {

// The settings, lookup lists and stored formulas the catalogue program loads from the settings
// table at start, and the version gate through which an administrator makes every workstation
// update. The four loaders also run later, when a page is first shown on a remote server.
//
// The loaded values are kept here; each loader announces its part with a signal, and the pages
// fill their boxes from the lists. A setting whose text does not read as its value takes the
// value's default; the texts that did not read are reported in one message box at the end of
// the load. Messages, questions, the busy cursor and the start of the update program go through
// the prompts the windows give.
class SettingsLoader : public QObject {
    Q_OBJECT
public:
    // The company information shown on the settings page (the company name is FirmName).
    struct CompanyInfo {
        QString address;             // gsdz
        QString legalRepresentative; // frdb
        QString mobile;              // ydong
        QString telephone1;          // dianha
        QString telephone2;          // dianhb
        QString fax;                 // czen
        QString email;               // dyou
        QString website;             // wzi
        QString currentAccount;      // hdzh
    };

    // transaction: the main database's, where the settings and the supplier list are read.
    SettingsLoader(db::Transaction& transaction, userprompts::UserPrompts& prompts,
                   QObject* parent = nullptr);

    SettingsStore& store() { return store_; }

    // The start-up load: the version gate, the four loaders (not on a remote server), the
    // company name and the stored formulas. False when the program must end for the updater.
    bool loadAtStartup();
    // The version gate over the Version row's text; false when the program must end.
    bool checkVersion(const QString& versionText);

    void LoadPartLookups();
    void LoadProductSettings();
    void LoadWarehouseLookups();
    void LoadCompanyInfo();
    // Runs the loaders of the page (parts, products, warehouse, settings) unless they have run.
    void loadForPage(Page page);

    // An entry a save adds to a lookup list (bdlei, bomzilei, bduse, bqise, bzse, yse ...): stored
    // once, and kept in the loaded list the pages refill their boxes from.
    void addListEntry(const QString& listName, const QString& text);

    // Start-up steps shown on the splash; may be empty.
    std::function<void(const QString&)> step;
    // Adds the columns that old stock tables lack; run when the Version row names 5.6 or lower.
    // Tables made by this system's schema have them already.
    std::function<void()> upgradeStockTable;
    bool RemoteServerMode = false;
    double programVersion = programversion::ProgramVersion;

    double DefaultBarcodeCoefficient = 3;
    QString barcodeCoefficientHint;
    int ViewLevel = 9;
    // Coefficients by the first character of the class or subclass row.
    QMap<QString, double> ClassCoefficients;
    QMap<QString, double> SubclassCoefficients;
    FeeRates Rates;
    // The texts shown in the five rate fields.
    QStringList RateTexts;
    QString FirmName;
    QString PictureLabelText;
    CompanyInfo Company;

    QStringList PartClasses;       // dlei, ComboBox4
    QStringList PartColours;       // yse, ComboBox3
    QStringList ProductClasses;    // bdlei, ComboBox11
    QStringList ProductSubclasses; // bomzilei, ComboBox12
    QStringList PlatingColours;    // bduse, ComboBox13
    QStringList PaintColours;      // bqise, ComboBox14
    QStringList Effects;           // bzse, ComboBox15
    QStringList Processes;         // gylc, ComboBox6
    QStringList Warehouses;        // ckh, ComboBox16
    QStringList Applicants;        // slr, ComboBox17
    QStringList SupplierEntries;   // "company ^ code", ComboBox28
    QStringList BankAccounts;      // yhzh, ComboBox9

    bool PartLookupsLoaded = false;
    bool ProductSettingsLoaded = false;
    bool WarehouseLookupsLoaded = false;
    bool CompanyInfoLoaded = false;

signals:
    void partLookupsLoaded();
    void productSettingsLoaded();
    void warehouseLookupsLoaded();
    void companyInfoLoaded();
    void firmNameLoaded();

private:
    // Collects the unreadable settings of one load and reports them when the outermost load ends.
    class ProblemReport;

    void showStep(const QString& text);
    void problem(const QString& name, const QString& text, const QString& consequence);
    bool startUpdater();
    void loadCoefficients(const QString& listName, QStringList& texts, QMap<QString, double>& coefficients,
                          double zeroReplacement, const QString& consequence);
    void commit();
    QStringList* loadedList(const QString& listName);

    db::Transaction& transaction_;
    userprompts::UserPrompts& prompts_;
    SettingsStore store_;
    QStringList problems_;
    int loadDepth_ = 0;
};

} // namespace picture
