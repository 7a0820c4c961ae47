// 产品资料: the colour variants of products (bomyanse).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "RecordConflict.h"
#include "picture/core/RequestRefused.h"

namespace db {
class Transaction;
}

namespace picture {

// The colour variants of products (bomyanse) and the variant masks of their part and process
// lines. A line counts for a variant when the server function bitand of the two masks is 1; the
// base variant is the product row itself with mask 1. Every write commits at once, in a unit of
// work that reads what it changes with lock first.
class VariantStore {
public:
    explicit VariantStore(db::Transaction& transaction) : transaction_(transaction) {}

    // A line mask that counts for every variant.
    static constexpr int AllVariants = 2147483647;

    struct Variant {
        QStringList key; // plating, paint, effect
        int mask = 0;
        double netCost = 0;
        QString creator;
        QString remark;
        QDateTime changed; // invalid when never changed
        QDate created;
        // What a save or delete compares with the stored variant (ShownColumns).
        db::LoadedRecord loaded;
    };
    // The columns of a variant a form shows and a save or delete finds unchanged.
    static const QStringList& ShownColumns();
    // What a conflict calls the variant: "产品 A1 的颜色效果 银色:无漆:默认效果".
    static QString recordName(const QString& productCode, const QStringList& key);

    // The product's variant as a window shows it: the product, the key of the variant (none for
    // the base) and its mask.
    struct Shown {
        int productId = 0;
        std::optional<QStringList> key;
        int mask = 1;
    };

    // New colours that a variant of the product holds already (stored by another workstation since
    // the list was shown, say): refused by name, nothing stored.
    class KeyTaken : public RequestRefused {
    public:
        using RequestRefused::RequestRefused;
    };

    std::optional<Variant> variant(int productId, const QStringList& key);
    // The keys "plating:paint:effect" of the product's variants, the base not included.
    QStringList variantKeys(int productId);

    // Adds the variant with the next free mask bit; returns that mask. The product row is read with
    // lock first, so that two workstations never hand out one bit. Throws RequestRefused with the
    // user's message when the product has no free bit left, KeyTaken when the product holds the
    // key already, and db::RecordConflict when the product is gone.
    int insertVariant(int productId, const QStringList& key, double netCost, const QString& creator,
                      const QString& remark);
    // Gives the variant with oldKey the new key and remark; false when no such variant is stored or
    // when it no longer holds the values the form showed (shown, Variant::loaded: saved by another
    // workstation since): nothing is written then.
    bool updateVariant(int productId, const QStringList& oldKey, const QStringList& newKey,
                       const QString& remark, const QDateTime& changed, const db::LoadedRecord& shown);

    // Removes the variant and clears its bit from the product's line masks, so a variant that
    // later receives the same bit does not inherit the lines. The variant is read with lock first:
    // gone or no longer holding what the window showed (shown, Variant::loaded), nothing is
    // written and db::RecordConflict names it (productCode names the product).
    void deleteVariant(int productId, const QString& productCode, const QStringList& key,
                       const db::LoadedRecord& shown);

    enum class LineKind { Part, Process };
    // The line's mask without the bit of the variant shown. shownLineMask is the line's mask as
    // the window listed it. The line and the variant (or the product for the base) are read with
    // lock first: a line gone or holding another mask, a variant gone or holding another mask,
    // writes nothing and throws db::RecordConflict.
    void excludeLine(LineKind kind, int lineId, int shownLineMask, const Shown& variant,
                     const QString& productCode);
    // Every variant's mask (shared), with the same checks of the line.
    void shareLine(LineKind kind, int lineId, int shownLineMask);
    // The mask of the variant shown only (exclusive), with the same checks as excludeLine.
    void makeLineExclusive(LineKind kind, int lineId, int shownLineMask, const Shown& variant,
                           const QString& productCode);

    // "a:b:c" → plating a, paint b, effect c (the rest after the second ":").
    static QStringList SplitVariantKey(const QString& item);

private:
    // The mask bit for a new variant of the product: the lowest power of two above 1 that no
    // variant of it holds. Throws RequestRefused when all the bits are taken.
    int nextVariantMask(db::Transaction& unit, int productId);
    // The line's mask read with lock: gone or not the one shown throws db::RecordConflict.
    static void lockLine(db::Transaction& unit, LineKind kind, int lineId, int shownLineMask);
    // The variant shown (the product row for the base) read with lock: gone or holding another
    // mask throws db::RecordConflict.
    static void lockShownVariant(db::Transaction& unit, const Shown& variant, const QString& productCode);
    void setLineMask(LineKind kind, int lineId, int shownLineMask, int mask, const Shown* owner,
                     const QString& productCode);

    db::Transaction& transaction_;
};

} // namespace picture
