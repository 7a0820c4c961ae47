/*
 * A group box of the company settings rows: field() maps each row name to a line edit or, for the
 * bank account, an editable combo box. setLoader connects the loader's signals, whose handlers
 * pass loaded texts through showRow. showRow records in shown_ the text each row last showed and
 * keeps a row the user has changed. saveCompanyInfo saves only rows whose group was loaded, passes
 * shown_ to the store, and afterwards stores the saved texts in shown_. setLoader must come first;
 * without a loader the save returns false.
 */
#include "picture/settings/CompanyInfoPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "ConversionError.h"
#include "DbError.h"
#include "ErrorText.h"
#include "RecordConflictPrompt.h"
#include "picture/settings/LookupBoxEditor.h"
#include "picture/settings/SettingsLoader.h"

namespace picture {

static QLineEdit* makeEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

CompanyInfoPanel::CompanyInfoPanel(QWidget* parent) : QGroupBox(QStringLiteral("综合信息"), parent) {
    setObjectName("GroupBox14");
    companyNameEdit_ = makeEdit("Edit109", this);
    addressEdit_ = makeEdit("Edit110", this);
    legalRepresentativeEdit_ = makeEdit("Edit111", this);
    mobileEdit_ = makeEdit("Edit112", this);
    telephoneEdit_ = makeEdit("Edit113", this);
    secondTelephoneEdit_ = makeEdit("Edit115", this);
    faxEdit_ = makeEdit("Edit114", this);
    mailEdit_ = makeEdit("Edit116", this);
    webSiteEdit_ = makeEdit("Edit117", this);
    pictureLabelEdit_ = makeEdit("Edit118", this);
    bankAccountBox_ = new QComboBox(this);
    bankAccountBox_->setObjectName("ComboBox9");
    // The current account is shown even when it is no longer among the accounts.
    bankAccountBox_->setEditable(true);
    // Typed text stays out of the item list, so the items remain the loader's accounts.
    bankAccountBox_->setInsertPolicy(QComboBox::NoInsert);
    manufacturingRateEdit_ = makeEdit("Edit128", this);
    managementRateEdit_ = makeEdit("Edit129", this);
    financeRateEdit_ = makeEdit("Edit130", this);
    salesRateEdit_ = makeEdit("Edit131", this);
    taxRateEdit_ = makeEdit("Edit132", this);

    auto* layout = new QFormLayout(this);
    // Rows appear in the order and with the captions of SettingsStore::companyFields(), with
    // field() supplying each widget.
    for (const auto& [rowName, caption] : SettingsStore::companyFields())
        layout->addRow(caption, field(rowName));
}

// A linear search over a list built on each call; an unknown row name gives nullptr, for which
// fieldText returns empty text.
QWidget* CompanyInfoPanel::field(const QString& rowName) const {
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("gsm"), companyNameEdit_},
        {QStringLiteral("gsdz"), addressEdit_},
        {QStringLiteral("frdb"), legalRepresentativeEdit_},
        {QStringLiteral("ydong"), mobileEdit_},
        {QStringLiteral("dianha"), telephoneEdit_},
        {QStringLiteral("dianhb"), secondTelephoneEdit_},
        {QStringLiteral("czen"), faxEdit_},
        {QStringLiteral("dyou"), mailEdit_},
        {QStringLiteral("wzi"), webSiteEdit_},
        {QStringLiteral("bzu"), pictureLabelEdit_},
        {QStringLiteral("hdzh"), bankAccountBox_},
        {QStringLiteral("zhizaofei"), manufacturingRateEdit_},
        {QStringLiteral("guanlifei"), managementRateEdit_},
        {QStringLiteral("caiwufei"), financeRateEdit_},
        {QStringLiteral("xiaosoufei"), salesRateEdit_},
        {QStringLiteral("shuiwufei"), taxRateEdit_},
    };
    for (const auto& [name, widget] : fields)
        if (name == rowName)
            return widget;
    return nullptr;
}

QList<QLineEdit*> CompanyInfoPanel::rateFields() const {
    return {manufacturingRateEdit_, managementRateEdit_, financeRateEdit_, salesRateEdit_, taxRateEdit_};
}

void CompanyInfoPanel::setLoader(SettingsLoader* loader) {
    loader_ = loader;
    connect(loader, &SettingsLoader::firmNameLoaded, this, &CompanyInfoPanel::showFirmName);
    connect(loader, &SettingsLoader::productSettingsLoaded, this, &CompanyInfoPanel::showRates);
    connect(loader, &SettingsLoader::companyInfoLoaded, this, &CompanyInfoPanel::showCompanyInfo);
    // The bank account box gets the lookup editor for bank accounts, working on the loader's
    // store.
    LookupBoxEditor::install(
        bankAccountBox_, [] { return LookupBox::of(LookupBox::BankAccount); }, &loader->store());
}

QString CompanyInfoPanel::fieldText(const QString& rowName) const {
    QWidget* widget = field(rowName);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    return {};
}

// For example, shown_ holds "A" for gsdz and the user typed "B"; a load bringing "C" leaves "B"
// shown and "A" in shown_. A row missing from shown_, or any row while rereading_, is always set.
void CompanyInfoPanel::showRow(const QString& rowName, const QString& text) {
    // What the user typed and has not saved stays; the save then finds whether the row changed.
    if (!rereading_ && shown_.contains(rowName) && fieldText(rowName) != shown_.value(rowName))
        return;
    QWidget* widget = field(rowName);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    // Recorded even when no widget matches, as the base later loads and the save compare against.
    shown_.insert(rowName, text);
}

void CompanyInfoPanel::showFirmName() {
    showRow(QStringLiteral("gsm"), loader_->FirmName);
}

void CompanyInfoPanel::showRates() {
    static const char* const rows[] = {"zhizaofei", "guanlifei", "caiwufei", "xiaosoufei", "shuiwufei"};
    // Row i takes RateTexts[i] in this fixed order; with fewer than five texts the later rate rows
    // stay as they are.
    for (int i = 0; i < 5 && i < loader_->RateTexts.size(); ++i)
        showRow(QString::fromLatin1(rows[i]), loader_->RateTexts[i]);
}

void CompanyInfoPanel::showCompanyInfo() {
    const SettingsLoader::CompanyInfo& company = loader_->Company;
    // Refilling the box replaces its edit text with the first account. Putting the earlier text
    // back lets showRow below still detect the user's own typing.
    const QString typedAccount = bankAccountBox_->currentText();
    bankAccountBox_->clear();
    bankAccountBox_->addItems(loader_->BankAccounts);
    bankAccountBox_->setCurrentIndex(bankAccountBox_->count() > 0 ? 0 : -1);
    bankAccountBox_->setEditText(typedAccount);
    showRow(QStringLiteral("gsdz"), company.address);
    showRow(QStringLiteral("frdb"), company.legalRepresentative);
    showRow(QStringLiteral("ydong"), company.mobile);
    showRow(QStringLiteral("dianha"), company.telephone1);
    showRow(QStringLiteral("dianhb"), company.telephone2);
    showRow(QStringLiteral("czen"), company.fax);
    showRow(QStringLiteral("dyou"), company.email);
    showRow(QStringLiteral("wzi"), company.website);
    showRow(QStringLiteral("hdzh"), company.currentAccount);
    showRow(QStringLiteral("bzu"), loader_->PictureLabelText);
}

// In companyFields() order; a row with neither a line edit nor a combo box is left out.
QList<QPair<QString, QString>> CompanyInfoPanel::values() const {
    QList<QPair<QString, QString>> values;
    for (const auto& [rowName, caption] : SettingsStore::companyFields()) {
        QWidget* widget = field(rowName);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            values.append({rowName, edit->text()});
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            values.append({rowName, box->currentText()});
    }
    return values;
}

bool CompanyInfoPanel::saveCompanyInfo() {
    if (!loader_)
        return false;
    // A field whose setting was never loaded shows nothing; saving it would blank the stored row.
    QList<QPair<QString, QString>> loaded;
    for (const auto& value : values()) {
        // Rate rows go only once product settings were loaded, other rows only once company info
        // was loaded; the firm name always goes.
        const bool rate = loader_->Rates.byRowName(value.first) != nullptr;
        const bool firmName = value.first == QStringLiteral("gsm");
        if (firmName || (rate ? loader_->ProductSettingsLoaded : loader_->CompanyInfoLoaded))
            loaded.append(value);
    }
    try {
        // shown_ goes along as the texts each row showed before editing.
        loader_->store().saveCompanyInfo(loaded, loader_->Rates, shown_);
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        if (userprompts::answerRecordConflict(prompts, conflict, QStringLiteral("提示"))) {
            // Read again: the group shows the rows as stored now, the user's typing dropped.
            rereading_ = true;
            // While rereading_ is set, showRow overwrites typed text, so these reads replace the
            // user's edits. A negative answer leaves the typing in place.
            loader_->FirmName = loader_->store().ReadFuzuText(QStringLiteral("gsm"));
            showFirmName();
            loader_->LoadCompanyInfo();
            loader_->LoadProductSettings();
            rereading_ = false;
        }
        // Either answer counts as not saved.
        return false;
    } catch (const ConversionError& error) {
        ui::warning(error.message(), QStringLiteral("提示"), this);
        return false;
    } catch (const db::Error& error) {
        ui::error(QStringLiteral("综合信息没有保存：%1").arg(errortext::databaseFailure(error)),
                  QStringLiteral("提示"), this);
        return false;
    }
    // Only the saved rows take their texts as shown; rows of a group never loaded keep their
    // former entries.
    for (const auto& [rowName, text] : loaded)
        shown_.insert(rowName, text);
    return true;
}

} // namespace picture
