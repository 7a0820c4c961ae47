// 综合信息 (the company group of the settings page).
#pragma once

#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QPair>

class QComboBox;
class QLineEdit;

namespace picture {

class SettingsLoader;

// The settings page's group "综合信息": the company's data, its bank accounts and the fee
// rates, shown from the loaded settings and saved back by the Save command.
class CompanyInfoPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CompanyInfoPanel(QWidget* parent = nullptr);

    // Shows what the loader loads (now and at every later load) and saves through its store.
    void setLoader(SettingsLoader* loader);

    // Saves the fields whose settings were loaded and whose text the user changed since they were
    // shown. False when nothing was saved: a rate that is no whole number, a row another workstation
    // saved meanwhile (the user may have the group read again) or a database error, reported in a
    // message box.
    bool saveCompanyInfo();

    // (row name, text) of every field, in save order.
    QList<QPair<QString, QString>> values() const;
    // The field that shows the settings row; null for another row.
    QWidget* field(const QString& rowName) const;

private:
    QLineEdit* companyNameEdit_;         // company name
    QLineEdit* addressEdit_;             // address
    QLineEdit* legalRepresentativeEdit_; // legal representative
    QLineEdit* mobileEdit_;              // mobile
    QLineEdit* telephoneEdit_;           // telephone 1
    QLineEdit* secondTelephoneEdit_;     // telephone 2
    QLineEdit* faxEdit_;                 // fax
    QLineEdit* mailEdit_;                // e-mail
    QLineEdit* webSiteEdit_;             // web site
    QLineEdit* pictureLabelEdit_;        // picture label
    QComboBox* bankAccountBox_;          // bank accounts; its text is the current account
    QLineEdit* manufacturingRateEdit_;   // manufacturing coefficient
    QLineEdit* managementRateEdit_;      // management rate
    QLineEdit* financeRateEdit_;         // finance rate
    QLineEdit* salesRateEdit_;           // sales rate
    QLineEdit* taxRateEdit_;             // tax rate

    void showFirmName();
    void showRates();
    void showCompanyInfo();
    QList<QLineEdit*> rateFields() const;

    QString fieldText(const QString& rowName) const;
    // Shows the loaded text of the row unless the user typed over what the row showed before.
    void showRow(const QString& rowName, const QString& text);

    SettingsLoader* loader_ = nullptr;
    // Row name → text, as the group last showed it from the loaded settings or saved it.
    QMap<QString, QString> shown_;
    // Set while the group is read again at the user's request: typing is dropped then.
    bool rereading_ = false;
};

} // namespace picture
