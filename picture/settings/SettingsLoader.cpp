/*
 * Reads the settings table into the loader's members in four groups: part lookups, product
 * settings, warehouse lookups and company info. Each group is committed, flagged as loaded and
 * announced with a signal. The groups are read either all at startup or one at a time when a page
 * first needs them. Startup also compares the stored version with the program's, which can upgrade
 * the table, offer or force the updater, or stop the start. Unreadable settings fall back to
 * defaults and are collected as problems, which ProblemReport shows together in one warning.
 */
#include "picture/settings/SettingsLoader.h"

#include "ConversionError.h"
#include "CostFormulas.h"
#include "DisplayFormat.h"
#include "Transaction.h"
#include "UserPrompts.h"
#include "picture/settings/SettingsTexts.h"
#include "picture/suppliers/SupplierStore.h"

namespace picture {

using namespace settingstexts;

// Counts nested loads through loadDepth_, and only the outermost report shows the collected
// problems. For example, loadAtStartup raises the depth to 1 and LoadProductSettings raises it to
// 2. When the inner report ends, the depth falls back to 1 and it returns silently; the startup
// report then reaches 0 and shows everything collected.
class SettingsLoader::ProblemReport {
public:
    explicit ProblemReport(SettingsLoader& loader) : loader_(loader) { ++loader_.loadDepth_; }
    ~ProblemReport() {
        if (--loader_.loadDepth_ > 0 || loader_.problems_.isEmpty())
            return;
        const QString text =
            QStringLiteral("以下设置无法读取，已改用默认值：\n") + loader_.problems_.join('\n');
        // The list is cleared before the warning is shown, so the next load starts with no
        // problems carried over.
        loader_.problems_.clear();
        loader_.prompts_.warning(text, QStringLiteral("提示"));
    }
    ProblemReport(const ProblemReport&) = delete;
    ProblemReport& operator=(const ProblemReport&) = delete;

private:
    SettingsLoader& loader_;
};

SettingsLoader::SettingsLoader(db::Transaction& transaction, userprompts::UserPrompts& prompts,
                               QObject* parent)
    : QObject(parent), transaction_(transaction), prompts_(prompts), store_(transaction) {}

void SettingsLoader::showStep(const QString& text) {
    if (step)
        step(text);
}

// Each problem becomes one line: the name, the text in quotes and what is done instead.
void SettingsLoader::problem(const QString& name, const QString& text, const QString& consequence) {
    problems_.append(QStringLiteral("%1 “%2”：%3").arg(name, text, consequence));
}

void SettingsLoader::commit() {
    transaction_.commit();
}

bool SettingsLoader::loadAtStartup() {
    userprompts::BusyWhile hourglass(prompts_);
    ProblemReport report(*this);

    // A missing Version row is created with the initial text and nothing is checked. A present row
    // is checked, and a false result stops the startup.
    const std::optional<QString> version = store_.readSetting(QStringLiteral("Version"));
    if (!version)
        store_.addListText(QStringLiteral("Version"), InitialVersionText());
    else if (!checkVersion(*version))
        return false;

    // In RemoteServerMode the four groups stay unloaded here, so loadForPage reads each one when
    // its page asks for it.
    if (!RemoteServerMode) {
        showStep(QStringLiteral("读取大类数据……"));
        LoadPartLookups();
        showStep(QStringLiteral("读取电镀色数据……"));
        LoadProductSettings();
        showStep(QStringLiteral("读取条码信息数据……"));
        LoadWarehouseLookups();
        showStep(QStringLiteral("读取公司基本数据……"));
        LoadCompanyInfo();
    }

    // The firm name is read in both modes, and the signal lets its displays refresh.
    FirmName = store_.ReadFuzuText(QStringLiteral("gsm"));
    emit firmNameLoaded();

    costformulas::LoadStoredFormulas(store_.readRows(QStringLiteral("Velkexp")));
    commit();
    return true;
}

bool SettingsLoader::startUpdater() {
    if (prompts_.startProgram(QStringLiteral("update")))
        return true;
    prompts_.error(QStringLiteral("无法启动升级程序：%1").arg(prompts_.programPath(QStringLiteral("update"))),
                   QStringLiteral("提示"));
    return false;
}

// An unreadable version row becomes a problem and the version check is skipped, so startup goes
// on. Inside loadAtStartup this report is nested and its problem appears in the startup warning.
bool SettingsLoader::checkVersion(const QString& versionText) {
    VersionRow row;
    try {
        row = ParseVersionRow(versionText);
    } catch (const ConversionError&) {
        ProblemReport report(*this);
        problem(QStringLiteral("Version"), versionText, QStringLiteral("不检查版本"));
        return true;
    }
    // ForceUpdate always returns false. OfferUpdate returns false only when the user accepts and
    // the updater starts.
    switch (DecideVersionAction(row, programVersion)) {
    case VersionAction::None:
        return true;
    case VersionAction::UpgradeDatabase: {
        if (upgradeStockTable)
            upgradeStockTable();
        // Over the version read only: a copy that upgraded meanwhile wrote the same text.
        store_.writeSetting(QStringLiteral("Version"), UpgradedVersionText(), versionText);
        return true;
    }
    case VersionAction::ForceUpdate:
        prompts_.information(row.message);
        // Whether or not the updater starts, this program may not work with the database.
        startUpdater();
        return false;
    case VersionAction::OfferUpdate:
        if (!prompts_.askOkCancel(row.message))
            return true;
        // The user may go on working when the updater is missing.
        return !startUpdater();
    }
    return true;
}

// Maps each list name to its loaded member. Any other name, such as a part class's subclass list,
// gives null.
QStringList* SettingsLoader::loadedList(const QString& listName) {
    const std::pair<const char*, QStringList*> lists[] = {
        {"dlei", &PartClasses},     {"yse", &PartColours},
        {"bdlei", &ProductClasses}, {"bomzilei", &ProductSubclasses},
        {"bduse", &PlatingColours}, {"bqise", &PaintColours},
        {"bzse", &Effects},         {"gylc", &Processes},
        {"ckh", &Warehouses},       {"slr", &Applicants},
        {"yhzh", &BankAccounts}};
    for (auto [name, list] : lists)
        if (listName == QLatin1String(name))
            return list;
    return nullptr;
}

// The text is stored, then appended to the loaded copy unless that copy already holds it.
void SettingsLoader::addListEntry(const QString& listName, const QString& text) {
    store_.addListText(listName, text);
    if (QStringList* list = loadedList(listName); list && !list->contains(text))
        list->append(text);
}

void SettingsLoader::LoadPartLookups() {
    PartClasses = store_.readList(QStringLiteral("dlei"));
    PartColours = store_.readList(QStringLiteral("yse"));
    commit();
    PartLookupsLoaded = true;
    emit partLookupsLoaded();
}

// A coefficient that cannot be parsed, or that parses to 0, is replaced by zeroReplacement; only
// the parse failure is recorded as a problem. Each result is stored under CoefficientKey(text), so
// texts sharing a key keep the last one read.
void SettingsLoader::loadCoefficients(const QString& listName, QStringList& texts,
                                      QMap<QString, double>& coefficients, double zeroReplacement,
                                      const QString& consequence) {
    texts = store_.readList(listName);
    coefficients.clear();
    for (const QString& text : texts) {
        double coefficient = 0;
        try {
            coefficient = ParseCoefficient(text);
        } catch (const ConversionError&) {
            problem(listName, text, consequence);
        }
        coefficients[CoefficientKey(text)] = coefficient == 0 ? zeroReplacement : coefficient;
    }
}

void SettingsLoader::LoadProductSettings() {
    ProblemReport report(*this);

    // The default of 3 is kept without any problem entry when tiaomaxishu cannot be parsed. This
    // default must be set before the bdlei coefficients, which use it as their zero replacement.
    DefaultBarcodeCoefficient = 3;
    try {
        DefaultBarcodeCoefficient = ParseDecimal(store_.ReadFuzuText(QStringLiteral("tiaomaxishu")));
    } catch (const ConversionError&) {
    }
    barcodeCoefficientHint = QStringLiteral("当前条码系数为：") +
                             displayformat::formatNumber(DefaultBarcodeCoefficient, "0.##") +
                             QStringLiteral("双击更改！");

    // An empty SV_hide keeps the level at 9 silently. An unreadable one keeps 9 as well but is
    // recorded as a problem.
    ViewLevel = 9;
    const QString viewLevel = store_.ReadFuzuText(QStringLiteral("SV_hide"));
    if (!viewLevel.isEmpty()) {
        try {
            ViewLevel = ParseWholeNumber(viewLevel);
        } catch (const ConversionError&) {
            problem(QStringLiteral("SV_hide"), viewLevel, QStringLiteral("视图级别按 9"));
        }
    }

    loadCoefficients(QStringLiteral("bdlei"), ProductClasses, ClassCoefficients, DefaultBarcodeCoefficient,
                     QStringLiteral("按默认条码系数"));
    loadCoefficients(QStringLiteral("bomzilei"), ProductSubclasses, SubclassCoefficients, 1,
                     QStringLiteral("系数按 1"));

    PlatingColours = store_.readList(QStringLiteral("bduse"));
    PaintColours = store_.readList(QStringLiteral("bqise"));
    Effects = store_.readList(QStringLiteral("bzse"));
    Processes = store_.readList(QStringLiteral("gylc"));

    RateTexts.clear();
    // An empty rate text gives 0 without a problem, and an unreadable one gives 0 with a problem.
    // Either way RateTexts holds "0", so "abc" is shown and later saved as 0. byRowName never
    // returns null here, because the names come from rowNames.
    for (const QString& name : FeeRates::rowNames()) {
        const QString text = store_.ReadFuzuText(name);
        int value = 0;
        bool readable = false;
        if (!text.isEmpty()) {
            try {
                value = ParseWholeNumber(text);
                readable = true;
            } catch (const ConversionError&) {
                problem(name, text, QStringLiteral("费率按 0"));
            }
        }
        *Rates.byRowName(name) = value;
        // The field shows the rate in effect, so saving the page stores a valid one.
        RateTexts.append(readable ? text : QString::number(value));
    }

    commit();
    ProductSettingsLoaded = true;
    emit productSettingsLoaded();
}

void SettingsLoader::LoadWarehouseLookups() {
    Warehouses = store_.readList(QStringLiteral("ckh"));
    Applicants = store_.readList(QStringLiteral("slr"));
    // Supplier picker entries are read through the same transaction, so the commit below covers
    // them too.
    SupplierEntries = SupplierStore(transaction_).pickerEntries();
    commit();
    WarehouseLookupsLoaded = true;
    emit warehouseLookupsLoaded();
}

void SettingsLoader::LoadCompanyInfo() {
    BankAccounts = store_.readList(QStringLiteral("yhzh"));
    Company.address = store_.ReadFuzuText(QStringLiteral("gsdz"));
    Company.legalRepresentative = store_.ReadFuzuText(QStringLiteral("frdb"));
    Company.mobile = store_.ReadFuzuText(QStringLiteral("ydong"));
    Company.telephone1 = store_.ReadFuzuText(QStringLiteral("dianha"));
    Company.telephone2 = store_.ReadFuzuText(QStringLiteral("dianhb"));
    Company.fax = store_.ReadFuzuText(QStringLiteral("czen"));
    Company.email = store_.ReadFuzuText(QStringLiteral("dyou"));
    Company.website = store_.ReadFuzuText(QStringLiteral("wzi"));
    Company.currentAccount = store_.ReadFuzuText(QStringLiteral("hdzh"));
    PictureLabelText = store_.ReadFuzuText(QStringLiteral("bzu"));
    commit();
    CompanyInfoLoaded = true;
    emit companyInfoLoaded();
}

// Loads only the groups a page still lacks. The settings page needs two groups, and pages not
// listed load nothing.
void SettingsLoader::loadForPage(Page page) {
    switch (page) {
    case Page::Parts:
        if (!PartLookupsLoaded)
            LoadPartLookups();
        break;
    case Page::Products:
        if (!ProductSettingsLoaded)
            LoadProductSettings();
        break;
    case Page::Warehouse:
        if (!WarehouseLookupsLoaded)
            LoadWarehouseLookups();
        break;
    case Page::Settings:
        if (!CompanyInfoLoaded)
            LoadCompanyInfo();
        // The page shows the fee rates too, which come with the product settings.
        if (!ProductSettingsLoaded)
            LoadProductSettings();
        break;
    default:
        break;
    }
}

} // namespace picture
