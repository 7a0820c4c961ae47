// 综合信息 (the company group of the settings page).
#pragma once

#include <QGroupBox>
#include <QList>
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

    // Saves the fields whose settings were loaded. False when nothing was saved: a rate that is no whole
    // number or a database error, reported in a message box.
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

    SettingsLoader* loader_ = nullptr;
};

} // namespace picture
