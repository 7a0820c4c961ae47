#include "settings/CompanyInfoPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "Boxes.h"
#include "ConversionError.h"
#include "DbError.h"
#include "ErrorText.h"
#include "settings/LookupBoxEditor.h"
#include "settings/SettingsLoader.h"

namespace picture {

static QLineEdit* makeEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

CompanyInfoPanel::CompanyInfoPanel(QWidget* parent) : QGroupBox(QStringLiteral("综合信息"), parent) {
    setObjectName("GroupBox14");
    Edit109 = makeEdit("Edit109", this);
    Edit110 = makeEdit("Edit110", this);
    Edit111 = makeEdit("Edit111", this);
    Edit112 = makeEdit("Edit112", this);
    Edit113 = makeEdit("Edit113", this);
    Edit115 = makeEdit("Edit115", this);
    Edit114 = makeEdit("Edit114", this);
    Edit116 = makeEdit("Edit116", this);
    Edit117 = makeEdit("Edit117", this);
    Edit118 = makeEdit("Edit118", this);
    ComboBox9 = new QComboBox(this);
    ComboBox9->setObjectName("ComboBox9");
    // The current account is shown even when it is no longer among the accounts.
    ComboBox9->setEditable(true);
    ComboBox9->setInsertPolicy(QComboBox::NoInsert);
    Edit128 = makeEdit("Edit128", this);
    Edit129 = makeEdit("Edit129", this);
    Edit130 = makeEdit("Edit130", this);
    Edit131 = makeEdit("Edit131", this);
    Edit132 = makeEdit("Edit132", this);

    auto* layout = new QFormLayout(this);
    for (const auto& [rowName, caption] : SettingsStore::companyFields())
        layout->addRow(caption, field(rowName));
}

QWidget* CompanyInfoPanel::field(const QString& rowName) const {
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("gsm"), Edit109},        {QStringLiteral("gsdz"), Edit110},
        {QStringLiteral("frdb"), Edit111},       {QStringLiteral("ydong"), Edit112},
        {QStringLiteral("dianha"), Edit113},     {QStringLiteral("dianhb"), Edit115},
        {QStringLiteral("czen"), Edit114},       {QStringLiteral("dyou"), Edit116},
        {QStringLiteral("wzi"), Edit117},        {QStringLiteral("bzu"), Edit118},
        {QStringLiteral("hdzh"), ComboBox9},     {QStringLiteral("zhizaofei"), Edit128},
        {QStringLiteral("guanlifei"), Edit129},  {QStringLiteral("caiwufei"), Edit130},
        {QStringLiteral("xiaosoufei"), Edit131}, {QStringLiteral("shuiwufei"), Edit132},
    };
    for (const auto& [name, widget] : fields)
        if (name == rowName)
            return widget;
    return nullptr;
}

QList<QLineEdit*> CompanyInfoPanel::rateFields() const {
    return {Edit128, Edit129, Edit130, Edit131, Edit132};
}

void CompanyInfoPanel::setLoader(SettingsLoader* loader) {
    loader_ = loader;
    connect(loader, &SettingsLoader::firmNameLoaded, this, &CompanyInfoPanel::showFirmName);
    connect(loader, &SettingsLoader::productSettingsLoaded, this, &CompanyInfoPanel::showRates);
    connect(loader, &SettingsLoader::companyInfoLoaded, this, &CompanyInfoPanel::showCompanyInfo);
    LookupBoxEditor::install(
        ComboBox9, [] { return LookupBox::of(LookupBox::BankAccount); }, &loader->store());
}

void CompanyInfoPanel::showFirmName() {
    Edit109->setText(loader_->FirmName);
}

void CompanyInfoPanel::showRates() {
    const QList<QLineEdit*> fields = rateFields();
    for (int i = 0; i < fields.size() && i < loader_->RateTexts.size(); ++i)
        fields[i]->setText(loader_->RateTexts[i]);
}

void CompanyInfoPanel::showCompanyInfo() {
    const SettingsLoader::CompanyInfo& company = loader_->Company;
    ComboBox9->clear();
    ComboBox9->addItems(loader_->BankAccounts);
    ComboBox9->setCurrentIndex(ComboBox9->count() > 0 ? 0 : -1);
    Edit110->setText(company.address);
    Edit111->setText(company.legalRepresentative);
    Edit112->setText(company.mobile);
    Edit113->setText(company.telephone1);
    Edit115->setText(company.telephone2);
    Edit114->setText(company.fax);
    Edit116->setText(company.email);
    Edit117->setText(company.website);
    ComboBox9->setEditText(company.currentAccount);
    Edit118->setText(loader_->PictureLabelText);
}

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

bool CompanyInfoPanel::zhonghexinxibaocun() {
    if (!loader_)
        return false;
    // A field whose setting was never loaded shows nothing; saving it would blank the stored row.
    QList<QPair<QString, QString>> loaded;
    for (const auto& value : values()) {
        const bool rate = loader_->Rates.byRowName(value.first) != nullptr;
        const bool firmName = value.first == QStringLiteral("gsm");
        if (firmName || (rate ? loader_->ProductSettingsLoaded : loader_->CompanyInfoLoaded))
            loaded.append(value);
    }
    try {
        loader_->store().zhonghexinxibaocun(loaded, loader_->Rates);
    } catch (const ConversionError& error) {
        ui::warning(error.message(), QStringLiteral("提示"), this);
        return false;
    } catch (const db::Error& error) {
        ui::error(QStringLiteral("综合信息没有保存：%1").arg(errortext::databaseFailure(error)),
                  QStringLiteral("提示"), this);
        return false;
    }
    return true;
}

} // namespace picture
