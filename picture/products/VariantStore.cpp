/*
 * Reads and writes a product's colour variants in bomyanse and the variant masks on its part lines
 * (pjyyb) and process lines (gyyyb). Each write runs in its own unit of work on the transaction's
 * attachment. It first reads the rows it depends on with lock and compares them with what the
 * window showed, throwing db::RecordConflict or a RequestRefused before anything is written when
 * they differ. New variants get a free single bit from nextVariantMask, and deleting a variant
 * clears its bit from the lines before the row is removed. The three line commands share lockLine
 * and lockShownVariant, and share and exclusive both end in setLineMask.
 */
#include "picture/products/VariantStore.h"

#include <QVariantMap>

#include "Statement.h"
#include "Transaction.h"
#include "UnitOfWork.h"
#include "picture/core/RequestRefused.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductTables.h"

namespace picture {

namespace {

// What a conflict calls a line of the kind.
QString lineName(VariantStore::LineKind kind) {
    // The kind is passed on as a flag that is true only for Part, so Process gets the other record
    // name.
    return producttables::lineRecordName(kind == VariantStore::LineKind::Part);
}

// The highest mask bit a variant can hold: masks are 32-bit integers and 2^31 is out of range.
constexpr int HighestVariantBit = 30;

// The table name is pasted into the SQL text rather than bound, because a table name cannot be a
// parameter.
QString lineTable(VariantStore::LineKind kind) {
    return kind == VariantStore::LineKind::Part ? QStringLiteral("pjyyb") : QStringLiteral("gyyyb");
}

} // namespace

// The list is built once on the first call and then shared; the columns named here are the ones
// LoadedRecord keeps and later finds unchanged on save and delete.
const QStringList& VariantStore::ShownColumns() {
    static const QStringList columns{QStringLiteral("maskcode"), QStringLiteral("bzu")};
    return columns;
}

// For example, the key {a,b,c} gives the product's record name followed by " 的颜色效果 a:b:c".
QString VariantStore::recordName(const QString& productCode, const QStringList& key) {
    return ProductStore::recordName(productCode) + QStringLiteral(" 的颜色效果 ") + key.join(':');
}

// All three key parts must match exactly. key.value gives an empty string for a missing part, so a
// key with fewer than three parts looks up blank parts. When no row matches, the result is
// nullopt.
std::optional<VariantStore::Variant> VariantStore::variant(int productId, const QStringList& key) {
    db::Statement s(
        transaction_,
        QStringLiteral("select * from bomyanse where id=:kh1 and duse=:kh2 and qise=:kh3 and xiaoguo=:kh4"));
    s.setParams({{"kh1", productId}, {"kh2", key.value(0)}, {"kh3", key.value(1)}, {"kh4", key.value(2)}});
    s.execute();
    if (!s.next())
        return std::nullopt;
    Variant v;
    // The key parts and the creator are trimmed of surrounding blanks as they are read; the remark
    // is kept as stored.
    v.key = {s.value("duse").toString().trimmed(), s.value("qise").toString().trimmed(),
             s.value("xiaoguo").toString().trimmed()};
    v.mask = s.value("maskcode").toInt();
    v.netCost = s.value("jingchengben").toDouble();
    v.creator = s.value("jlz").toString().trimmed();
    v.remark = s.value("bzu").toString();
    v.changed = s.value("gxsj").toDateTime();
    v.created = s.value("jlsj").toDate();
    // loaded keeps the shown columns' values as read, so that updateVariant and deleteVariant can
    // later find them unchanged.
    v.loaded = db::LoadedRecord::fromRow(s, ShownColumns());
    return v;
}

int VariantStore::nextVariantMask(db::Transaction& unit, int productId) {
    // Masks of deleted variants come free again; counting the variants would hand out a bit that
    // a remaining variant still holds.
    db::Statement s(unit, QStringLiteral("select maskcode from bomyanse where id= :kh1"));
    s.setParam("kh1", productId);
    s.execute();
    // Every variant's mask is ORed into one set, read through toLongLong and cut to 32 bits.
    // Example: variants holding 2 and 8 give used = 10 (binary 1010); bit 1 is taken and bit 2 is
    // free, so the result is 4.
    quint32 used = 0;
    while (s.next())
        used |= quint32(s.value(0).toLongLong());
    // The loop starts at bit 1 because bit 0 (mask 1) belongs to the base variant. It stops at bit
    // 30 so that 1 << bit stays a positive int.
    for (int bit = 1; bit <= HighestVariantBit; ++bit)
        if (!(used & (quint32(1) << bit)))
            return 1 << bit;
    // This is reached only when bits 1 through 30 are all set, which caps a product at 30
    // variants.
    throw picture::RequestRefused(QStringLiteral("该产品已有%1个颜色，不能再添加。").arg(HighestVariantBit));
}

QStringList VariantStore::variantKeys(int productId) {
    // Only bomyanse rows are read, so the base variant, which lives in the product row, never
    // appears in the list.
    db::Statement s(transaction_, QStringLiteral("select DUSE,QISE,XIAOGUO from BOMYANSE where ID= :kh1"));
    s.setParam("kh1", productId);
    s.execute();
    QStringList keys;
    // Each item is "plating:paint:effect" with trimmed parts, the form that SplitVariantKey takes
    // apart.
    while (s.next())
        keys << QStringList{s.value(0).toString().trimmed(), s.value(1).toString().trimmed(),
                            s.value(2).toString().trimmed()}
                    .join(':');
    return keys;
}

namespace {

// Whether the product holds a variant with the key.
bool variantStored(db::Transaction& unit, int productId, const QStringList& key) {
    // Counting rows makes an absent variant give 0, so the answer is a plain comparison.
    return producttables::firstInteger(
               unit,
               QStringLiteral("select count(*) from bomyanse where id= :id and duse= :d and qise= :q and "
                              "xiaoguo= :x"),
               {{"id", productId}, {"d", key.value(0)}, {"q", key.value(1)}, {"x", key.value(2)}}) > 0;
}

QString keyTakenText(const QString& productCode, const QStringList& key) {
    return VariantStore::recordName(productCode, key) + QStringLiteral(" 已存在，没有保存。");
}

} // namespace

int VariantStore::insertVariant(int productId, const QStringList& key, double netCost, const QString& creator,
                                const QString& remark) {
    // The mask the lambda returns is what insertVariant hands back to its caller.
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The product row's lock keeps a second new variant of the product waiting until this one
        // is stored, so that it sees this one's key and bit.
        db::Statement product(unit,
                              QStringLiteral("select cpbh from bombiao where id= :id for update with lock"));
        product.setParam("id", productId);
        product.execute();
        // A product deleted since the window listed it ends the unit before anything is written.
        if (!product.next())
            throw db::RecordConflict(db::RecordConflict::Kind::Deleted, QStringLiteral("该产品"));
        const QString code = product.value(0).toString().trimmed();
        product.close();
        // The key check runs after the product lock, so a second workstation adding the same key
        // waits and then finds this row.
        if (variantStored(unit, productId, key))
            throw KeyTaken(keyTakenText(code, key));
        // The bit is computed under the same lock, so two inserts for one product cannot pick the
        // same free bit.
        const int mask = nextVariantMask(unit, productId);
        db::Statement insert(unit,
                             QStringLiteral("insert into bomyanse(ID,DUSE,QISE,XIAOGUO,JINGCHENGBEN,"
                                            "MASKCODE,JLZ,BZU)values(:kh1,:kh2,:kh3,:kh4,:kh5,:kh6,:kh7,"
                                            ":kh8)"));
        insert.setParams({{"kh1", productId},
                          {"kh2", key.value(0)},
                          {"kh3", key.value(1)},
                          {"kh4", key.value(2)},
                          {"kh5", netCost},
                          {"kh6", mask},
                          {"kh7", creator},
                          {"kh8", remark}});
        insert.execute();
        return mask;
    });
}

bool VariantStore::updateVariant(int productId, const QStringList& oldKey, const QStringList& newKey,
                                 const QString& remark, const QDateTime& changed,
                                 const db::LoadedRecord& shown) {
    return db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // When the key is unchanged, the variant's own row would match, so the taken check runs
        // only for a new key.
        if (newKey != oldKey && variantStored(unit, productId, newKey))
            throw KeyTaken(keyTakenText(
                producttables::firstText(unit, QStringLiteral("select cpbh from bombiao where id= :id"),
                                         {{"id", productId}})
                    .trimmed(),
                newKey));
        // The where clause pins both the old key and shown.unchangedCondition(), whose
        // placeholders shown.bindTo fills. A row that was renamed or changed since it was shown
        // matches nothing.
        db::Statement update(unit,
                             QStringLiteral("update bomyanse set DUSE=:kh1,QISE=:kh2,XIAOGUO=:kh3,GXSJ=:kh4,"
                                            "BZU=:kh5 where id=:kh6 and duse=:kh7 and qise=:kh8 and "
                                            "xiaoguo=:kh9 and ") +
                                 shown.unchangedCondition());
        update.setParams({{"kh1", newKey.value(0)},
                          {"kh2", newKey.value(1)},
                          {"kh3", newKey.value(2)},
                          {"kh4", changed},
                          {"kh5", remark},
                          {"kh6", productId},
                          {"kh7", oldKey.value(0)},
                          {"kh8", oldKey.value(1)},
                          {"kh9", oldKey.value(2)}});
        shown.bindTo(update);
        update.execute();
        // No row written means the variant is gone or was changed; the caller gets false and
        // nothing is stored.
        return update.rowsAffected() > 0;
    });
}

void VariantStore::deleteVariant(int productId, const QString& productCode, const QStringList& key,
                                 const db::LoadedRecord& shown) {
    using Kind = db::RecordConflict::Kind;
    const QVariantMap params{
        {"id", productId}, {"d", key.value(0)}, {"q", key.value(1)}, {"x", key.value(2)}};
    const QString record = recordName(productCode, key);
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The variant is read with lock first: its bit is cleared from the lines only while it is
        // the variant shown.
        db::Statement stored(unit,
                             QStringLiteral("select maskcode,bzu from bomyanse where id= :id and duse= :d "
                                            "and qise= :q and xiaoguo= :x for update with lock"));
        stored.setParams(params);
        stored.execute();
        if (!stored.next())
            throw db::RecordConflict(Kind::Deleted, record);
        const QVariantMap now{{QStringLiteral("maskcode"), stored.value(0)},
                              {QStringLiteral("bzu"), stored.value(1)}};
        stored.close();
        // An empty shown skips the comparison, leaving only the lock and the existence check.
        // Example: a form showed remark X and another workstation stored Y; changedColumns reports
        // bzu and the delete stops.
        if (!shown.isEmpty() && !shown.changedColumns(now).isEmpty())
            throw db::RecordConflict(Kind::Changed, record);
        // This subquery reads the variant's mask inside each update, so the bits must be cleared
        // before the row is deleted below; once the row is gone, the subquery finds no mask.
        const QString variantMask = QStringLiteral(
            "(select maskcode from bomyanse where id= :id and duse= :d and qise= :q and xiaoguo= :x)");
        for (const char* table : {"pjyyb", "gyyyb"}) {
            // Only lines whose bitand with the variant's mask is 1, that is lines that count for
            // it, are rewritten; bitnotand takes the variant's bit out of their mask.
            db::Statement clearBit(
                unit,
                QStringLiteral(
                    "update %1 set maskcode=bitnotand(maskcode,%2) where id= :id and bitand(maskcode,%2)=1")
                    .arg(QString::fromLatin1(table), variantMask));
            clearBit.setParams(params);
            clearBit.execute();
        }
        // The row is deleted last, after its bit has left the lines, so a later variant handed the
        // same bit by nextVariantMask starts with no lines.
        db::Statement remove(
            unit,
            QStringLiteral("delete from bomyanse where id= :id and duse= :d and qise= :q and xiaoguo= :x"));
        remove.setParams(params);
        remove.execute();
    });
}

// This works only through the given unit, which holds the row lock until that unit ends.
void VariantStore::lockLine(db::Transaction& unit, LineKind kind, int lineId, int shownLineMask) {
    db::Statement line(unit,
                       QStringLiteral("select maskcode from %1 where lineid= :line for update with lock")
                           .arg(lineTable(kind)));
    line.setParam("line", lineId);
    line.execute();
    if (!line.next())
        throw db::RecordConflict(db::RecordConflict::Kind::Deleted, lineName(kind));
    const int stored = line.value(0).toInt();
    line.close();
    // Any difference from the mask the window listed refuses the command, even one that still
    // counts for the variant. Example: shown 6, stored 7, gives Changed.
    if (stored != shownLineMask)
        throw db::RecordConflict(db::RecordConflict::Kind::Changed, lineName(kind));
}

void VariantStore::lockShownVariant(db::Transaction& unit, const Shown& variant, const QString& productCode) {
    using Kind = db::RecordConflict::Kind;
    // With no key the base variant is meant, so the product row is locked and named instead.
    const QString record =
        variant.key ? recordName(productCode, *variant.key) : ProductStore::recordName(productCode);
    db::Statement row(unit, variant.key
                                ? QStringLiteral("select maskcode from bomyanse where id= :id and duse= :d "
                                                 "and qise= :q and xiaoguo= :x for update with lock")
                                : QStringLiteral("select maskcode from bombiao where id= :id for update "
                                                 "with lock"));
    row.setParam("id", variant.productId);
    // The key placeholders exist only in the bomyanse query, so they are bound only in that case.
    if (variant.key)
        row.setParams(
            {{"d", variant.key->value(0)}, {"q", variant.key->value(1)}, {"x", variant.key->value(2)}});
    row.execute();
    if (!row.next())
        throw db::RecordConflict(Kind::Deleted, record);
    // By precedence this reads (value > 0 || key) ? value : 1. A product row holding 0 or less
    // therefore counts as mask 1, the base's mask and Shown's default. Example: the base is shown
    // with mask 1 and the product row holds 0, so stored is 1 and there is no conflict. A
    // variant's mask is always taken as stored.
    const int stored = row.value(0).toInt() > 0 || variant.key ? row.value(0).toInt() : 1;
    row.close();
    if (stored != variant.mask)
        throw db::RecordConflict(Kind::Changed, record);
}

void VariantStore::excludeLine(LineKind kind, int lineId, int shownLineMask, const Shown& variant,
                               const QString& productCode) {
    const QString table = lineTable(kind);
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // The variant is locked before the line; setLineMask keeps the same order for the
        // exclusive command.
        lockShownVariant(unit, variant, productCode);
        lockLine(unit, kind, lineId, shownLineMask);
        // The variant's mask is read again by the statement: locked above, it is the one shown.
        db::Statement update(
            unit, variant.key
                      ? QStringLiteral("update %1 set maskcode=bitnotand(maskcode,(select maskcode from "
                                       "bomyanse where id= :id and duse= :d and qise= :q and "
                                       "xiaoguo= :x)) where lineid= :line")
                            .arg(table)
                      : QStringLiteral("update %1 set maskcode=bitnotand(maskcode,(select maskcode from "
                                       "bombiao where id= :id)) where lineid= :line")
                            .arg(table));
        update.setParams({{"id", variant.productId}, {"line", lineId}});
        if (variant.key)
            update.setParams(
                {{"d", variant.key->value(0)}, {"q", variant.key->value(1)}, {"x", variant.key->value(2)}});
        update.execute();
        db::requireRecordWritten(update, lineName(kind), [] { return false; });
    });
}

void VariantStore::shareLine(LineKind kind, int lineId, int shownLineMask) {
    // No variant is locked here: AllVariants does not depend on which variant is shown, so only
    // the line's mask is checked.
    setLineMask(kind, lineId, shownLineMask, AllVariants, nullptr, QString());
}

void VariantStore::makeLineExclusive(LineKind kind, int lineId, int shownLineMask, const Shown& variant,
                                     const QString& productCode) {
    // The new mask is exactly the shown variant's single bit (1 for the base), so afterwards the
    // line counts for that variant alone.
    setLineMask(kind, lineId, shownLineMask, variant.mask, &variant, productCode);
}

void VariantStore::setLineMask(LineKind kind, int lineId, int shownLineMask, int mask, const Shown* owner,
                               const QString& productCode) {
    db::runUnitOfWork(transaction_.attachment(), [&](db::Transaction& unit) {
        // owner is null only when called from shareLine, which skips the variant lock.
        if (owner)
            lockShownVariant(unit, *owner, productCode);
        lockLine(unit, kind, lineId, shownLineMask);
        // The update overwrites the whole mask with the given value, replacing the bits of all
        // other variants too.
        db::Statement update(
            unit, QStringLiteral("update %1 set maskcode= :m where lineid= :line").arg(lineTable(kind)));
        update.setParams({{"m", mask}, {"line", lineId}});
        update.execute();
        db::requireRecordWritten(update, lineName(kind), [] { return false; });
    });
}

QStringList VariantStore::SplitVariantKey(const QString& item) {
    // The item is split at its first two colons only. Example: "a:b:c:d" gives {"a","b","c:d"},
    // "a:b" gives {"a","b",""}, and "a" gives {"a","",""}; the result always has three items.
    const int first = item.indexOf(':');
    if (first < 0)
        return {item, QString(), QString()};
    const int second = item.indexOf(':', first + 1);
    if (second < 0)
        return {item.left(first), item.mid(first + 1), QString()};
    return {item.left(first), item.mid(first + 1, second - first - 1), item.mid(second + 1)};
}

} // namespace picture
