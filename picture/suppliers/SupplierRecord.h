// 供应商信息: a supplier row (gysbiao).
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace picture {

// One row of the supplier table gysbiao, as the suppliers page shows and saves it.
struct SupplierRecord {
    QString gysbn;  // supplier code
    QString gysxm;  // contact person
    QString gysgsm; // company name
    QString gydhw;  // goods supplied
    QString tela;   // mobile
    QString telb;   // telephone
    QString fax;
    QString mail;
    QString web;
    QString guoj;    // country
    QString szdz;    // address
    QDate zdsj;      // date of the record
    double ljjy = 0; // purchases to date
    double wfk = 0;  // unpaid amount
    QString xyong;   // credit grade
    int xyed = 1000; // receipt counter
    QString cgy;     // purchaser
    QString beiz;    // remark
    QString gyszh;   // bank account

    // The record as column → value (a date not set is NULL), for its form and its store.
    QVariantMap values() const;
    // The record of the values; the columns the map lacks keep their defaults.
    static SupplierRecord fromValues(const QVariantMap& values);
};

} // namespace picture
