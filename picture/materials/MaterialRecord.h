// 配件资料: a part row (ljxinxib).
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace picture {

// One row of the parts master ljxinxib, as the parts page shows and saves it.
struct MaterialRecord {
    QString ljbh;                          // part code
    QString ljmc;                          // name
    QString sming;                         // last change: user and time
    QString guig;                          // specification
    QString leib;                          // class
    QString zlei;                          // subclass
    QString kcdw;                          // stock unit
    QString hsdw;                          // usage unit
    int hsl = 1;                           // usage units per stock unit
    int bll = 0;                           // defect rate, percent
    int yxts = 0;                          // valid days
    int aqcl = 0;                          // safety stock
    int bhd = 0;                           // reorder point
    int jjpl = 0;                          // economic batch quantity
    double bzjj = 0;                       // standard purchase price per stock unit
    double rgf = 0;                        // price adjustment per usage unit
    double zfei = 0;                       // manufacturing fee
    double zliang = 0;                     // weight in grams
    QString yans;                          // colour of the part row
    QString sux;                           // attribute
    QString suxt;                          // mould number
    QString suxs = QStringLiteral("开放"); // lock state
    double jgf = 0;                        // processing fee
    double bzcb = 0;                       // standard cost per usage unit
    QString cpdj = QStringLiteral("B");    // quality grade
    QDate jlrq;                            // date of the last save
    QString jlry;                          // user who saved
    QString zgys;                          // supplier company
    QString dgys;                          // supplier part number
    QString bzu;                           // remark

    bool locked() const { return suxs.trimmed() != QStringLiteral("开放"); }

    // The record as column → value (a date not set is NULL), for its form and its store.
    QVariantMap values() const;
    // The record of the values; the columns the map lacks keep their defaults.
    static MaterialRecord fromValues(const QVariantMap& values);
};

// A further colour of a part (ljyanse).
struct MaterialColour {
    QString colour;    // YANSE
    double weight = 0; // DANZONG
    double price = 0;  // JINJIA
    QString remark;    // BZU
};

} // namespace picture
