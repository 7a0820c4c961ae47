// 产品资料: a product row (bombiao).
#pragma once

#include <QDate>
#include <QString>

namespace picture {

// The stored values of one product row (bombiao) as the header fields hold them.
struct ProductRecord {
    QString cpbh;    // code
    QString mingc;   // name
    QString lbie;    // "锁定" or "开放"
    double danj = 0; // weight in grams
    QString sming;   // remark
    double ddf = 0;  // plating fee
    double rgf = 0;  // labour
    double qtf = 0;  // manufacturing fee
    double qtft = 0; // added value
    double zong = 0; // net cost of the base variant
    QDate jlsj;      // last save
    QString jlz;     // creator
    QString dalei, zhilei, duse, qise, xiaoguo;
    qint32 zhuanse = 0; // DOS date-time of the last save, 0 never (read only; stamped apart)
};

} // namespace picture
