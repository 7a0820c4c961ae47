#pragma once

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Attachment.h"
#include "Gbk.h"
#include "Statement.h"
#include "Transaction.h"

// Receipt (ckrkb) and issue (ckckb) rows a test lays down, each committed, and the files the
// reports write read back.
namespace recordrows {

// One row of ckrkb or ckckb as a test writes it; the party is the supplier of a receipt or the
// department of an issue. Defaults give each side the values a test does not care about.
template <typename Defaults> struct Movement {
    QString number;
    QDate date;
    QString code;
    double quantity = 0, price = 0, total = 0;
    QString party = Defaults::party();
    QString remark;
    double balance = 0;
    QString kind = Defaults::kind();
    QString leib = QStringLiteral("配件"), zlei = QStringLiteral("扣");
    QString unit = QStringLiteral("个"), name = QStringLiteral("扣子"), clerk = Defaults::clerk();
};

struct ReceiptDefaults {
    static QString party() { return QStringLiteral("G01"); }
    static QString kind() { return QStringLiteral("配件"); }
    static QString clerk() { return QStringLiteral("张三"); }
};
struct IssueDefaults {
    static QString party() { return QStringLiteral("车间"); }
    static QString kind() { return QStringLiteral("p"); }
    static QString clerk() { return QStringLiteral("李四"); }
};
using Receipt = Movement<ReceiptDefaults>;
using Issue = Movement<IssueDefaults>;

inline void exec(db::Attachment& database, const QString& sql, const QVariantMap& params) {
    db::Transaction transaction(database);
    db::Statement statement(transaction, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    transaction.commit();
}

inline void add(db::Attachment& database, const Receipt& r) {
    exec(database,
         "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,kczl,fkzt,rkbz,leib,zlei) "
         "values(:dh,:code,:name,:date,:q,:unit,:price,:total,:clerk,:party,:balance,:kind,:remark,:leib,:"
         "zlei)",
         {{"dh", r.number},
          {"code", r.code},
          {"name", r.name},
          {"date", r.date},
          {"q", r.quantity},
          {"unit", r.unit},
          {"price", r.price},
          {"total", r.total},
          {"clerk", r.clerk},
          {"party", r.party},
          {"balance", r.balance},
          {"kind", r.kind},
          {"remark", r.remark},
          {"leib", r.leib},
          {"zlei", r.zlei}});
}

inline void add(db::Attachment& database, const Issue& i) {
    exec(database,
         "insert into ckckb(ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,slbm,sysl,yclldh,ckbz,leib,zlei) "
         "values(:dh,:code,:name,:date,:q,:unit,:price,:total,:clerk,:party,:balance,:kind,:remark,:leib,:"
         "zlei)",
         {{"dh", i.number},
          {"code", i.code},
          {"name", i.name},
          {"date", i.date},
          {"q", i.quantity},
          {"unit", i.unit},
          {"price", i.price},
          {"total", i.total},
          {"clerk", i.clerk},
          {"party", i.party},
          {"balance", i.balance},
          {"kind", i.kind},
          {"remark", i.remark},
          {"leib", i.leib},
          {"zlei", i.zlei}});
}

// The file's lines decoded from GBK; empty when it does not exist.
inline QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = gbk::decode(file.readAll());
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace recordrows
