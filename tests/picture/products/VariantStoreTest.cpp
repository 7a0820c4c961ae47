/*
 * Tests VariantStore against the database through the ProductsFixture data module's transaction,
 * without any page. Each variant is keyed by a three-part list of plating, paint and effect and
 * owns one mask bit. The store inserts, reads, renames and deletes variants, and rewrites the
 * masks of part lines in pjyyb and of process lines in gyyyb. Reads return a loaded record that
 * updates and deletes are handed back. The last test covers SplitVariantKey, which turns a list
 * item into such a key.
 */
#include <QDateTime>

#include "ProductsFixture.h"
#include "picture/core/RequestRefused.h"
#include "picture/products/VariantStore.h"

using namespace picture;

namespace {

class VariantStoreTest : public ProductsFixture {
protected:
    // count() here yields the one-row query's single integer, so this returns the line's mask
    // itself rather than a number of rows.
    int lineMask(const char* table, int lineId) {
        return count(QStringLiteral("select maskcode from %1 where lineid= :l").arg(table), {{"l", lineId}});
    }
    int variantCount(int productId) {
        return count("select count(*) from bomyanse where id= :id", {{"id", productId}});
    }

    VariantStore store{data.IBTransaction1};
    // Two keys that differ in plating and effect, used as the usual first and second variants.
    const QStringList silver{"银色", "无漆", "默认效果"};
    const QStringList rose{"玫瑰金", "无漆", "亮光"};
};

TEST_F(VariantStoreTest, AVariantIsStoredWithTheNextFreeBitAndReadBack) {
    const int id = addProduct("AB1");
    // insertVariant returns the mask it assigned: 2 for the product's first variant, 4 for the
    // second.
    EXPECT_EQ(store.insertVariant(id, silver, 12.5, "boss", "备注一"), 2);
    EXPECT_EQ(store.insertVariant(id, rose, 7, "ann", QString()), 4);

    const auto read = store.variant(id, silver);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->key, silver);
    EXPECT_EQ(read->mask, 2);
    EXPECT_DOUBLE_EQ(read->netCost, 12.5);
    EXPECT_EQ(read->creator, "boss");
    EXPECT_EQ(read->remark, "备注一");
    // created is set to the day of the insert, and changed stays invalid until an update stamps
    // it.
    EXPECT_EQ(read->created, QDate::currentDate());
    EXPECT_FALSE(read->changed.isValid()) << "never changed";

    // variantKeys joins each key's parts with ':' as the page's list shows them.
    EXPECT_EQ(store.variantKeys(id), QStringList({"银色:无漆:默认效果", "玫瑰金:无漆:亮光"}));
    // Same plating and paint as silver but another effect finds nothing, so a lookup compares all
    // three parts.
    EXPECT_FALSE(store.variant(id, {"银色", "无漆", "亮光"}).has_value()) << "the whole key must match";
    // A product with no variants gives an empty list, not an error.
    EXPECT_TRUE(store.variantKeys(addProduct("AB2")).isEmpty());
}

// Masks of deleted variants come free again: a new variant takes the lowest bit above 1 that no
// remaining variant holds, never one counted from the number of variants.
TEST_F(VariantStoreTest, ANewVariantTakesTheLowestFreeBit) {
    // Rows go straight into bomyanse with the listed masks. {2, 8} holds two variants, so a
    // count-based choice would give 8, which is already taken; the store must give 4.
    const struct {
        const char* name;
        QList<int> masks;
        int expected;
    } cases[] = {
        {"no variant", {}, 2},
        {"one variant", {2}, 4},
        {"two variants", {2, 4}, 8},
        {"the variant of 4 deleted", {2, 8}, 4},
        {"the variant of 2 deleted", {4, 8}, 2},
    };
    int product = 0;
    for (const auto& c : cases) {
        // A new product per case keeps each case's masks apart.
        const int id = addProduct(QStringLiteral("V%1").arg(++product));
        for (int mask : c.masks)
            exec("insert into bomyanse(ID,DUSE,MASKCODE) values(:id,:d,:m)",
                 {{"id", id}, {"d", QString::number(mask)}, {"m", mask}});
        EXPECT_EQ(store.insertVariant(id, silver, 0, "boss", {}), c.expected) << c.name;
    }
}

TEST_F(VariantStoreTest, AProductWithEveryBitTakenRefusesAnotherVariantAndStoresNothing) {
    const int id = addProduct("AB1");
    // Thirty inserts fill masks 2 up to 1 << 30, every bit from 1 to 30, so no bit is left for a
    // thirty-first.
    for (int bit = 1; bit <= 30; ++bit)
        store.insertVariant(id, {QStringLiteral("色%1").arg(bit), "无漆", "默认效果"}, 0, "boss", {});
    // The refusal comes as a RequestRefused exception, and the count and lookup after it show
    // nothing was written.
    EXPECT_THROW(store.insertVariant(id, silver, 0, "boss", {}), RequestRefused);
    EXPECT_EQ(variantCount(id), 30);
    EXPECT_FALSE(store.variant(id, silver).has_value());
}

TEST_F(VariantStoreTest, UpdateChangesKeyAndRemarkOfTheNamedVariantOnly) {
    const int id = addProduct("AB1");
    store.insertVariant(id, silver, 1, "boss", "旧");
    store.insertVariant(id, rose, 1, "boss", "别的");
    const QDateTime changed(QDate(2026, 3, 4), QTime(10, 20, 30));

    // The loaded record read just before is passed as what the caller last saw. The call returns
    // true when the row was updated.
    EXPECT_TRUE(store.updateVariant(id, silver, {"黑色", "红漆", "哑光"}, "新", changed,
                                    store.variant(id, silver)->loaded));
    EXPECT_FALSE(store.variant(id, silver).has_value());
    const auto updated = store.variant(id, {"黑色", "红漆", "哑光"});
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->remark, "新");
    EXPECT_EQ(updated->changed, changed);
    EXPECT_EQ(updated->mask, 2) << "the variant keeps its bit";
    EXPECT_EQ(store.variant(id, rose)->remark, "别的");

    // With the old key gone and an empty LoadedRecord, the update finds no row and returns false
    // rather than throwing.
    EXPECT_FALSE(
        store.updateVariant(id, silver, {"白色", "无漆", "默认效果"}, "", changed, db::LoadedRecord()))
        << "no variant has the old key any more";
}

TEST_F(VariantStoreTest, DeletingAVariantClearsItsBitFromTheProductsLinesOnly) {
    const int id = addProduct("AB1");
    const int other = addProduct("AB2");
    store.insertVariant(id, silver, 0, "boss", {});    // bit 2
    store.insertVariant(id, rose, 0, "boss", {});      // bit 4
    store.insertVariant(other, silver, 0, "boss", {}); // bit 2 of the other product
    // The part line is in the base and both variants, the process line only in mask 2, and the
    // other product's line in its base and its own mask 2.
    const int part = addPartLineRow(id, "AB1", "P1", 1, 0, 1, 1 | 2 | 4);
    const int process = addProcessLineRow(id, "AB1", "抛光", 1, 2);
    const int otherPart = addPartLineRow(other, "AB2", "P1", 1, 0, 1, 1 | 2);

    // Deleting AB1's silver (mask 2) clears bit 2 from AB1's lines only: 1|2|4 becomes 1|4, and
    // the process line's 2 becomes 0.
    store.deleteVariant(id, "AB1", silver, store.variant(id, silver)->loaded);
    EXPECT_FALSE(store.variant(id, silver).has_value());
    EXPECT_TRUE(store.variant(id, rose).has_value());
    EXPECT_EQ(lineMask("pjyyb", part), 1 | 4);
    EXPECT_EQ(lineMask("gyyyb", process), 0);
    EXPECT_EQ(lineMask("pjyyb", otherPart), 1 | 2) << "another product's variant keeps its lines";
    EXPECT_TRUE(store.variant(other, silver).has_value());

    // The freed bit goes to the next variant, which starts without the deleted one's lines.
    EXPECT_EQ(store.insertVariant(id, {"黑色", "无漆", "默认效果"}, 0, "boss", {}), 2);
    // Still 1|4: taking bit 2 again does not add it back to any line.
    EXPECT_EQ(lineMask("pjyyb", part), 1 | 4);
}

TEST_F(VariantStoreTest, LineMasksFollowExcludeShareAndExclusive) {
    const int id = addProduct("AB1");
    store.insertVariant(id, silver, 0, "boss", {}); // bit 2
    const int part = addPartLineRow(id, "AB1", "P1", 1, 0, 1);
    const int process = addProcessLineRow(id, "AB1", "抛光", 1);
    // The mask of a line shared by every variant. A newly added row starts with it, as the
    // untouched-process check below relies on.
    const int all = VariantStore::AllVariants;

    // A Shown names the product, the variant's key (none for the base) and its mask.
    const VariantStore::Shown base{id, std::nullopt, 1};
    const VariantStore::Shown variant{id, silver, 2};

    // The fourth argument is the mask the caller last read for the line, so each call passes what
    // the previous one left: 2147483647, then 2147483646, ending at 2147483644.
    store.excludeLine(VariantStore::LineKind::Part, part, all, base, "AB1");
    EXPECT_EQ(lineMask("pjyyb", part), all & ~1) << "the base's bit";
    store.excludeLine(VariantStore::LineKind::Part, part, all & ~1, variant, "AB1");
    EXPECT_EQ(lineMask("pjyyb", part), all & ~1 & ~2) << "then the variant's";
    EXPECT_EQ(lineMask("gyyyb", process), all) << "the process line is untouched";

    // makeLineExclusive replaces the whole mask with the variant's bit, so all becomes 2.
    store.makeLineExclusive(VariantStore::LineKind::Process, process, all, variant, "AB1");
    EXPECT_EQ(lineMask("gyyyb", process), 2);
    // shareLine restores every bit, whatever the line held.
    store.shareLine(VariantStore::LineKind::Part, part, all & ~1 & ~2);
    EXPECT_EQ(lineMask("pjyyb", part), all);
}

TEST(VariantKeyTest, AListItemSplitsIntoPlatingPaintAndEffect) {
    const struct {
        const char* item;
        QStringList key;
    } cases[] = {
        {"金色:无漆:默认效果", {"金色", "无漆", "默认效果"}},
        {"金色", {"金色", "", ""}},
        {"金色:无漆", {"金色", "无漆", ""}},
        {"金色:无漆:亮:光", {"金色", "无漆", "亮:光"}},
        {"::", {"", "", ""}},
    };
    // Splits at the first two colons. Missing parts come back empty, and any further colon stays
    // in the effect, as "亮:光" shows.
    for (const auto& c : cases)
        EXPECT_EQ(VariantStore::SplitVariantKey(QString::fromUtf8(c.item)), c.key) << c.item;
}

} // namespace
