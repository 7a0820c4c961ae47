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
    bool zhonghexinxibaocun();

    // (row name, text) of every field, in save order.
    QList<QPair<QString, QString>> values() const;
    // The field that shows the settings row; null for another row.
    QWidget* field(const QString& rowName) const;

    QLineEdit* Edit109;   // company name
    QLineEdit* Edit110;   // address
    QLineEdit* Edit111;   // legal representative
    QLineEdit* Edit112;   // mobile
    QLineEdit* Edit113;   // telephone 1
    QLineEdit* Edit115;   // telephone 2
    QLineEdit* Edit114;   // fax
    QLineEdit* Edit116;   // e-mail
    QLineEdit* Edit117;   // web site
    QLineEdit* Edit118;   // picture label
    QComboBox* ComboBox9; // bank accounts; its text is the current account
    QLineEdit* Edit128;   // manufacturing coefficient
    QLineEdit* Edit129;   // management rate
    QLineEdit* Edit130;   // finance rate
    QLineEdit* Edit131;   // sales rate
    QLineEdit* Edit132;   // tax rate

private:
    void showFirmName();
    void showRates();
    void showCompanyInfo();
    QList<QLineEdit*> rateFields() const;

    SettingsLoader* loader_ = nullptr;
};

} // namespace picture
