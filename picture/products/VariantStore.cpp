#include "picture/products/VariantStore.h"

#include <QVariantMap>

#include "Statement.h"
#include "Transaction.h"
#include "picture/core/RequestRefused.h"
#include "picture/products/ProductTables.h"

namespace picture {

namespace {

// What a conflict calls a line of the kind.
QString lineName(VariantStore::LineKind kind) {
    return producttables::lineRecordName(kind == VariantStore::LineKind::Part);
}

// The highest mask bit a variant can hold: masks are 32-bit integers and 2^31 is out of range.
constexpr int HighestVariantBit = 30;

QString lineTable(VariantStore::LineKind kind) {
    return kind == VariantStore::LineKind::Part ? QStringLiteral("pjyyb") : QStringLiteral("gyyyb");
}

} // namespace

std::optional<VariantStore::Variant> VariantStore::variant(int productId, const QStringList& key) {
    db::Statement s(
        transaction_,
        QStringLiteral("select * from bomyanse where id=:kh1 and duse=:kh2 and qise=:kh3 and xiaoguo=:kh4"));
    s.setParams({{"kh1", productId}, {"kh2", key.value(0)}, {"kh3", key.value(1)}, {"kh4", key.value(2)}});
    s.execute();
    if (!s.next())
        return std::nullopt;
    Variant v;
    v.key = {s.value("duse").toString().trimmed(), s.value("qise").toString().trimmed(),
             s.value("xiaoguo").toString().trimmed()};
    v.mask = s.value("maskcode").toInt();
    v.netCost = s.value("jingchengben").toDouble();
    v.creator = s.value("jlz").toString().trimmed();
    v.remark = s.value("bzu").toString();
    v.changed = s.value("gxsj").toDateTime();
    v.created = s.value("jlsj").toDate();
    return v;
}

int VariantStore::nextVariantMask(int productId) {
    // Masks of deleted variants come free again; counting the variants would hand out a bit that
    // a remaining variant still holds.
    db::Statement s(transaction_, QStringLiteral("select maskcode from bomyanse where id= :kh1"));
    s.setParam("kh1", productId);
    s.execute();
    quint32 used = 0;
    while (s.next())
        used |= quint32(s.value(0).toLongLong());
    for (int bit = 1; bit <= HighestVariantBit; ++bit)
        if (!(used & (quint32(1) << bit)))
            return 1 << bit;
    throw picture::RequestRefused(QStringLiteral("该产品已有%1个颜色，不能再添加。").arg(HighestVariantBit));
}

QStringList VariantStore::variantKeys(int productId) {
    db::Statement s(transaction_, QStringLiteral("select DUSE,QISE,XIAOGUO from BOMYANSE where ID= :kh1"));
    s.setParam("kh1", productId);
    s.execute();
    QStringList keys;
    while (s.next())
        keys << QStringList{s.value(0).toString().trimmed(), s.value(1).toString().trimmed(),
                            s.value(2).toString().trimmed()}
                    .join(':');
    return keys;
}

int VariantStore::insertVariant(int productId, const QStringList& key, double netCost, const QString& creator,
                                const QString& remark) {
    const int mask = nextVariantMask(productId);
    producttables::execute(
        transaction_,
        QStringLiteral("insert into bomyanse(ID,DUSE,QISE,XIAOGUO,JINGCHENGBEN,MASKCODE,JLZ,BZU)"
                       "values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,:kh8)"),
        {{"kh1", productId},
         {"kh2", key.value(0)},
         {"kh3", key.value(1)},
         {"kh4", key.value(2)},
         {"kh5", netCost},
         {"kh6", mask},
         {"kh7", creator},
         {"kh8", remark}});
    return mask;
}

bool VariantStore::updateVariant(int productId, const QStringList& oldKey, const QStringList& newKey,
                                 const QString& remark, const QDateTime& changed,
                                 const std::optional<QString>& loadedRemark) {
    db::Transaction& t = transaction_;
    return t.run([&] {
        db::Statement update(t,
                             QStringLiteral("update bomyanse set DUSE=:kh1,QISE=:kh2,XIAOGUO=:kh3,GXSJ=:kh4,"
                                            "BZU=:kh5 where id=:kh6 and duse=:kh7 and qise=:kh8 and "
                                            "xiaoguo=:kh9") +
                                 (loadedRemark ? QStringLiteral(" and coalesce(BZU,'')=:kh10") : QString()));
        if (loadedRemark)
            update.setParam("kh10", loadedRemark->trimmed());
        update.setParams({{"kh1", newKey.value(0)},
                          {"kh2", newKey.value(1)},
                          {"kh3", newKey.value(2)},
                          {"kh4", changed},
                          {"kh5", remark},
                          {"kh6", productId},
                          {"kh7", oldKey.value(0)},
                          {"kh8", oldKey.value(1)},
                          {"kh9", oldKey.value(2)}});
        update.execute();
        return update.rowsAffected() > 0;
    });
}

void VariantStore::deleteVariant(int productId, const QStringList& key) {
    const QVariantMap params{
        {"id", productId}, {"d", key.value(0)}, {"q", key.value(1)}, {"x", key.value(2)}};
    const QString variantMask = QStringLiteral(
        "(select maskcode from bomyanse where id= :id and duse= :d and qise= :q and xiaoguo= :x)");
    db::Transaction& t = transaction_;
    t.run([&] {
        for (const char* table : {"pjyyb", "gyyyb"}) {
            db::Statement clearBit(
                t,
                QStringLiteral(
                    "update %1 set maskcode=bitnotand(maskcode,%2) where id= :id and bitand(maskcode,%2)=1")
                    .arg(QString::fromLatin1(table), variantMask));
            clearBit.setParams(params);
            clearBit.execute();
        }
        db::Statement remove(
            t,
            QStringLiteral("delete from bomyanse where id= :id and duse= :d and qise= :q and xiaoguo= :x"));
        remove.setParams(params);
        remove.execute();
    });
}

void VariantStore::excludeLine(LineKind kind, int lineId, int productId,
                               const std::optional<QStringList>& variantKey) {
    const QString table = lineTable(kind);
    if (!variantKey) {
        producttables::executeOnRecord(
            transaction_,
            QStringLiteral("update %1 set maskcode=bitnotand(maskcode,(select maskcode from bombiao "
                           "where id= :id)) where lineid= :line")
                .arg(table),
            {{"id", productId}, {"line", lineId}}, lineName(kind));
        return;
    }
    producttables::executeOnRecord(
        transaction_,
        QStringLiteral("update %1 set maskcode=bitnotand(maskcode,(select maskcode from bomyanse where "
                       "id= :id and duse= :d and qise= :q and xiaoguo= :x)) where lineid= :line")
            .arg(table),
        {{"id", productId},
         {"d", variantKey->value(0)},
         {"q", variantKey->value(1)},
         {"x", variantKey->value(2)},
         {"line", lineId}},
        lineName(kind));
}

void VariantStore::setLineMask(LineKind kind, int lineId, int mask) {
    producttables::executeOnRecord(
        transaction_, QStringLiteral("update %1 set maskcode= :m where lineid= :line").arg(lineTable(kind)),
        {{"m", mask}, {"line", lineId}}, lineName(kind));
}

QStringList VariantStore::SplitVariantKey(const QString& item) {
    const int first = item.indexOf(':');
    if (first < 0)
        return {item, QString(), QString()};
    const int second = item.indexOf(':', first + 1);
    if (second < 0)
        return {item.left(first), item.mid(first + 1), QString()};
    return {item.left(first), item.mid(first + 1, second - first - 1), item.mid(second + 1)};
}

} // namespace picture
