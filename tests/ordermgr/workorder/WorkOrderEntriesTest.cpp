/*
 * Checks how order entries of the form "order > code" are split into effect parts by the
 * quantities their descriptions name, how a phrase quantity is converted to the line's unit, how a
 * quantity and unit are read from a phrase, and how typed order ids and entry lists are taken
 * apart. SplitEffects rewrites the entry list in place, reading each line through a WorkOrderStore
 * built on the office's IBTransaction3. A part is written "[n]code^text", n being its quantity in
 * the line's unit: 100个 with "30个金色，其余银色" gives 30 and the rest, 100 - 30 = 70.
 */
#include "ordermgr/workorder/WorkOrderEntries.h"

#include <gtest/gtest.h>

#include "WorkOrderOffice.h"
#include "ordermgr/workorder/WorkOrderStore.h"

using namespace ordermgr::workorder;

namespace {

// Expected entries start with the placeholder order "S", which the loop swaps for the case's real
// order id.
struct SplitCase {
    const char* name;
    QList<std::tuple<QString, double, QString, QString>> lines; // code, quantity, unit, description
    QStringList expected;                                       // with "S" for the order
};

// Lines of one order each, split by the effects their descriptions name; the parts of a line
// follow each other.
TEST(WorkOrderEntriesTest, SplitEffects) {
    WorkOrderOffice office;
    ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
    const SplitCase cases[] = {
        {"a quantity and the rest",
         {{"P1", 100, "个", "30个金色，其余银色"}},
         {"S > [30]P1^ 30个金色(总100个)", "S > [70]P1^ 其余(70个)银色(总100个)"}},
        {"pieces of a line in dozens",
         {{"P1", 10, "打", "60个"}},
         {"S > [5]P1^ 60个(总10打)", "S > [5]P1^余数：5"}},
        {"no quantity keeps the line's one entry", {{"P1", 100, "个", "蓝色"}}, {"S > P1"}},
        {"no quantity in any of several phrases",
         {{"P1", 100, "个", "蓝色，大号。金色耳环"}, {"P2", 20, "对", "30个金色，其余银色"}},
         {"S > P1", "S > [15]P2^ 30个金色(总20对)", "S > [5]P2^ 其余(5对)银色(总20对)"}},
        {"a phrase before a quantity is carried",
         {{"P1", 100, "个", "大号：30个。小号：其余"}},
         {"S > [30]P1^ 大号 30个(总100个)", "S > [70]P1^小号 其余(70个)(总100个)"}},
        {"percentages of the remaining quantity, also within a phrase",
         {{"P1", 50, "PCS", "金色20%，银色50％"}},
         {"S > [10]P1^ 金色20%(10PCS)(总50PCS)", "S > [20]P1^ 银色50%(20PCS)(总50PCS)",
          "S > [20]P1^余数：20"}},
        {"a percentage followed by more text",
         {{"P1", 40, "个", "25%金色"}},
         {"S > [10]P1^ 25%(10个)金色(总40个)", "S > [30]P1^余数：30"}},
        {"half of an odd quantity rounds to even",
         {{"P1", 5, "个", "一半金色"}},
         {"S > [2]P1^ 一半(2个)金色(总5个)", "S > [3]P1^余数：3"}},
        {"a line without description stays", {{"P1", 8, "个", ""}}, {"S > P1"}},
        {"parts of two lines stay together",
         {{"P1", 100, "个", "30个金色，其余银色"}, {"P2", 50, "对", "10对红色，其余蓝色"}},
         {"S > [30]P1^ 30个金色(总100个)", "S > [70]P1^ 其余(70个)银色(总100个)",
          "S > [10]P2^ 10对红色(总50对)", "S > [40]P2^ 其余(40对)蓝色(总50对)"}},
    };
    // One store serves every case; the lines the office inserts before each call are the ones it
    // reads.
    WorkOrderStore store(office.data.IBTransaction3);
    int number = 0;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its lines under its own order, S1, S2 and so on, because lines from
        // earlier cases stay in the database.
        const QString order = "S" + QString::number(++number);
        QStringList entries;
        for (const auto& [code, quantity, unit, description] : c.lines) {
            office.line(order, code, quantity, unit, description);
            entries << order + " > " + code;
        }
        // A product without an order is not split; the parts made go before it.
        entries << "DEFAULT > P1";
        // The entries are changed in place: each split line is replaced by its parts, in the
        // line's position.
        SplitEffects(entries, store);
        QStringList expected;
        for (const QString& entry : c.expected)
            expected << order + entry.mid(1);
        expected << "DEFAULT > P1";
        EXPECT_EQ(entries, expected);
    }
}

// quantity is given in unit and is expected as expected once converted to lineUnit.
struct QuantityCase {
    int quantity;
    const char* unit;
    const char* lineUnit;
    int expected;
};

// A phrase quantity in the line's unit; halves go to the even neighbour.
TEST(WorkOrderEntriesTest, ConvertEffectQuantity) {
    // 60个 in 打 is 60 / 12 = 5; 9对 in dz. is 18 / 12 = 1.5, which goes to 2; 3对 in DZ is 6 / 12 =
    // 0.5, which goes to 0; 5个 in 对 is 2.5, which goes to 2. Pairs such as 款 in 个 or 个 in 箱 keep
    // the figure.
    const QuantityCase cases[] = {
        {60, "个", "打", 5}, {3, "对", "DZ", 0},   {9, "对", "dz.", 2}, {5, "个", "对", 2},
        {7, "条", "PR", 4},  {6, "打", "pr.", 36}, {2, "对", "pcs", 4}, {1, "打", "Str.", 12},
        {3, "对", "SET", 6}, {9, "款", "个", 9},   {4, "打", "打", 4},  {5, "个", "箱", 5},
    };
    for (const QuantityCase& c : cases)
        EXPECT_EQ(ConvertEffectQuantity(c.quantity, c.unit, c.lineUnit), c.expected)
            << c.quantity << c.unit << " in " << c.lineUnit;
}

// The unit word right after the figures, when it is that word's first place in the phrase.
TEST(WorkOrderEntriesTest, SplitEffectQuantityUnits) {
    struct Case {
        QString phrase;
        QString lineUnit;
        std::optional<int> quantity;
        QString unit;
    };
    // A bare figure takes the line's unit; pc, dz, SET and pr map to 个, 打, 套 and 对. An unknown
    // unit such as 克 finds nothing, and so does 个 when the word already appears earlier in the
    // phrase.
    const Case cases[] = {
        {"30", "PCS", 30, "PCS"},
        {"12pcs金色", "PCS", 12, "PCS"},
        {"12pc金色", "打", 12, "个"},
        {"2dz", "个", 2, "打"},
        {"3款", "个", 3, "款"},
        {"4SET", "个", 4, "套"},
        {"5pr", "个", 5, "对"},
        {"6条", "个", 6, "条"},
        {"7克金色", "个", std::nullopt, ""},
        {"金色个8个", "个", std::nullopt, ""},
        {"银色", "个", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // A copy is needed because SplitEffectQuantity takes the phrase by non-const reference and
        // the case is const.
        QString phrase = c.phrase;
        const std::optional<EffectQuantity> found = SplitEffectQuantity(phrase, c.lineUnit, 100, 100);
        // ASSERT ends the case here, so c.quantity is only dereferenced when a value was expected.
        ASSERT_EQ(found.has_value(), c.quantity.has_value()) << c.phrase.toStdString();
        if (found) {
            EXPECT_EQ(found->quantity, *c.quantity) << c.phrase.toStdString();
            EXPECT_EQ(found->unit, c.unit) << c.phrase.toStdString();
        }
    }
}

// Order ids typed with either kind of comma or semicolon.
TEST(WorkOrderEntriesTest, OrderIdsAndItems) {
    // Pieces are trimmed, and the empty pieces left by the doubled full-width semicolon are
    // dropped.
    EXPECT_EQ(orderIds("A1，A2, A3;A4；；"), (QStringList{"A1", "A2", "A3", "A4"}));
    const QStringList entries{"A1 > X", "A10 > Y", "A1 > [2]Z^金", "DEFAULT > W"};
    // Orders come in first-seen order without duplicates, and A1 and A10 stay apart although one
    // begins the other.
    EXPECT_EQ(ordersOf(entries), (QStringList{"A1", "A10", "DEFAULT"}));
    // Only the items of exactly A1 are returned, each being the text after " > ".
    EXPECT_EQ(itemsOf(entries, "A1"), (QStringList{"X", "[2]Z^金"}));
}

} // namespace
