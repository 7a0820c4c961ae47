// 产品资料: the colour variants of products (bomyanse).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Transaction;
}

namespace picture {

// The colour variants of products (bomyanse) and the variant masks of their part and process
// lines. A line counts for a variant when the server function bitand of the two masks is 1; the
// base variant is the product row itself with mask 1. Every write commits at once.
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
    };
    std::optional<Variant> variant(int productId, const QStringList& key);
    // The keys "plating:paint:effect" of the product's variants, the base not included.
    QStringList variantKeys(int productId);

    // Adds the variant with the next free mask bit; returns that mask. Throws RequestRefused
    // with the user's message when the product has no free bit left.
    int insertVariant(int productId, const QStringList& key, double netCost, const QString& creator,
                      const QString& remark);
    // Gives the variant with oldKey the new key and remark; false when no such variant is stored or,
    // with loadedRemark, when its stored remark is no longer the one the form showed (saved by
    // another workstation since): nothing is written then.
    bool updateVariant(int productId, const QStringList& oldKey, const QStringList& newKey,
                       const QString& remark, const QDateTime& changed,
                       const std::optional<QString>& loadedRemark = std::nullopt);

    // Removes the variant and clears its bit from the product's line masks, so a variant that
    // later receives the same bit does not inherit the lines.
    void deleteVariant(int productId, const QStringList& key);

    enum class LineKind { Part, Process };
    // The line's mask without the bit of the variant (the base when key is empty).
    void excludeLine(LineKind kind, int lineId, int productId, const std::optional<QStringList>& variantKey);
    // Shared: AllVariants; exclusive: the current variant's mask.
    void setLineMask(LineKind kind, int lineId, int mask);

    // "a:b:c" → plating a, paint b, effect c (the rest after the second ":").
    static QStringList SplitVariantKey(const QString& item);

private:
    // The mask bit for a new variant of the product: the lowest power of two above 1 that no
    // variant of it holds. Throws RequestRefused when all the bits are taken.
    int nextVariantMask(int productId);

    db::Transaction& transaction_;
};

} // namespace picture
