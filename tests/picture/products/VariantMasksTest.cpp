/*
 * Drives the product page's variant panel through the CostsFixture page, the variants handler and
 * the database. It checks that each colour variant owns one bit of a mask, and that part and
 * process lines carry a mask of the variants they belong to. SetUp adds product AB1, shows it and
 * inserts two colours, so every test starts with the base on mask 1 and variants on masks 2 and 4.
 * Tests act through widgets found by object name or through the handler's methods, then read the
 * result back with value() queries on bomyanse, pjyyb and gyyyb. Prompts are answered in advance
 * through responder, and refusals are read from notices.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

#include "CostsFixture.h"

namespace {

// Picks which of excludeLine, shareLine or makeLineExclusive a case calls in the switch below.
enum class Command { Exclude, Share, Exclusive };
// Decides the line helper (addPartLine or addProcessLine), the dataset searched, the sub-area
// number passed to the command (2 or 3) and the table checked afterwards (pjyyb or gyyyb).
enum class Kind { Part, Process };

// One row of the table-driven mask test. The line is created with lineMask, the listed variant is
// selected and the command runs; counts then says, for each of the three masks, whether the line's
// stored mask must still hold that bit.
struct MaskCase {
    const char* what;
    Kind kind;
    int lineMask; // the focused line's mask before the command
    int selected; // 0 the base, 1 the variant with mask 2, 2 the variant with mask 4
    Command command;
    bool counts[3]; // afterwards: counts for the base, mask 2, mask 4
};

} // namespace

// A product with two variants added by the product save's routine: masks 2 and 4.
class VariantMasksTest : public CostsFixture {
protected:
    // CostsFixture::SetUp must run first so the page and database exist before the product is
    // added and shown. Each pass sets the plating combo and inserts a variant; the first takes
    // mask 2 and the second mask 4, as the first test confirms.
    void SetUp() override {
        CostsFixture::SetUp();
        productId = addProduct("AB1");
        show("AB1");
        for (const char* colour : {"银色", "玫瑰金"}) {
            page.findChild<QComboBox*>("ComboBox13")->setCurrentText(QString::fromUtf8(colour));
            variants.InsertVariant();
        }
    }
    // Id of AB1, used to scope every query to this product's rows.
    int productId = 0;
};

TEST_F(VariantMasksTest, NewVariantsTakeTheNextBitsAndTheListShowsThem) {
    // list() joins the masks of AB1's variants in ascending order, so "2,4" proves the two inserts
    // took the two lowest bits above the base's 1.
    EXPECT_EQ(
        value("select list(maskcode) from (select maskcode from bomyanse where id=:id order by maskcode)",
              {{"id", productId}})
            .toString(),
        "2,4");
    // Three rows: the base plus the two variants. Row 2 is the last one inserted, shown as
    // plating:paint:effect with the default paint and effect.
    ASSERT_EQ(page.findChild<QListWidget*>("ListBox7")->count(), 3);
    EXPECT_EQ(page.findChild<QListWidget*>("ListBox7")->item(2)->text(), "玫瑰金:无漆:默认效果");
    EXPECT_EQ(page.findChild<QListWidget*>("ListBox7")->currentRow(), 2) << "the new variant is selected";

    // Removing mask 2 straight from the table frees that bit while 4 stays taken, so the next
    // insert must pick 2 rather than 8.
    exec("delete from bomyanse where id=:id and maskcode=2", {{"id", productId}});
    page.findChild<QComboBox*>("ComboBox13")->setCurrentText("黑色");
    variants.InsertVariant();
    EXPECT_EQ(
        value("select maskcode from bomyanse where id=:id and duse='黑色'", {{"id", productId}}).toInt(), 2)
        << "a freed bit is used again, never one a variant still holds";
}

// A variant's dates show as yyyy-mm-dd whatever the workstation's locale, as the product's do.
TEST_F(VariantMasksTest, VariantDatesAreShownYearMonthDay) {
    // Restores the default locale on every exit from the test, including after a failed
    // expectation, so the US locale set below does not reach later tests. QLocale() captures the
    // default in force when kept is built.
    struct LocaleKept {
        QLocale before;
        ~LocaleKept() { QLocale::setDefault(before); }
    } kept;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Gives the variant with mask 2, which sits at list row 1 behind the base, a creation date and
    // a change timestamp.
    exec("update bomyanse set jlsj=:d, gxsj=:t where id=:id and maskcode=2",
         {{"d", QDate(2024, 3, 9)}, {"t", QDateTime(QDate(2024, 3, 10), QTime(8, 5, 0))}, {"id", productId}});
    page.findChild<QListWidget*>("ListBox7")->setCurrentRow(1);
    // showChosenVariant reads the selected row back into the fields. Under a US default locale a
    // locale-formatted date would come out month first, so yyyy-mm-dd shows the format does not
    // follow the locale.
    variants.showChosenVariant();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit79")->text(), "2024-03-09");
    EXPECT_EQ(page.findChild<QLabel*>("Label138")->text(), "2024-03-10 08:05:00");
}

TEST_F(VariantMasksTest, AProductHoldsThirtyVariantsAndRefusesTheNext) {
    // Bits 3 to 30 add 28 rows directly; with masks 2 and 4 from SetUp that makes 30 variants,
    // every bit from 1 to 30 in use.
    for (int bit = 3; bit <= 30; ++bit)
        addVariantRow(productId, 1 << bit);
    page.findChild<QComboBox*>("ComboBox13")->setCurrentText("多一个");
    // Rows added with addVariantRow go only into the table, so the list's size is taken here
    // rather than assumed; the refused insert must leave it unchanged.
    const int items = page.findChild<QListWidget*>("ListBox7")->count();
    variants.InsertVariant();
    EXPECT_EQ(value("select count(*) from bomyanse where id=:id", {{"id", productId}}).toInt(), 30);
    EXPECT_EQ(page.findChild<QListWidget*>("ListBox7")->count(), items);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), "该产品已有30个颜色，不能再添加。");
}

TEST_F(VariantMasksTest, ExcludeShareAndExclusiveLeaveTheLineInExactlyTheRightVariants) {
    // Registered before the loop so every confirmation prompt the three commands raise is answered
    // Yes.
    responder.onMessage("是否", ui::Button::Yes);
    // INT_MAX, with bits 0 to 30 all set: the line belongs to the base and to every possible
    // variant.
    constexpr int All = 2147483647;
    // Each case traces as lineMask with bits removed or added. Excluding an All line under mask 4
    // leaves All & ~4, so bits 1 and 2 remain and counts reads {true, true, false}. Excluding a 2
    // | 4 line under mask 2 leaves only 4.
    const MaskCase cases[] = {
        {"exclude a shared part under the variant with mask 4",
         Kind::Part,
         All,
         2,
         Command::Exclude,
         {true, true, false}},
        {"exclude a shared part under the base", Kind::Part, All, 0, Command::Exclude, {false, true, true}},
        {"exclude a shared process under the variant with mask 2",
         Kind::Process,
         All,
         1,
         Command::Exclude,
         {true, false, true}},
        {"exclude a part of two variants under one of them",
         Kind::Part,
         2 | 4,
         1,
         Command::Exclude,
         {false, false, true}},
        {"share a part exclusive to a variant", Kind::Part, 2, 1, Command::Share, {true, true, true}},
        {"share a process of the base", Kind::Process, 1, 0, Command::Share, {true, true, true}},
        {"make a shared part exclusive to the base",
         Kind::Part,
         All,
         0,
         Command::Exclusive,
         {true, false, false}},
        {"make a shared process exclusive to a variant",
         Kind::Process,
         All,
         2,
         Command::Exclusive,
         {false, false, true}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool part = c.kind == Kind::Part;
        // A fresh line per case, deleted at the end of each pass, so no case sees another's mask.
        const int line = part ? addPartLine(productId, "P1", 1, 0, 2, c.lineMask)
                              : addProcessLine(productId, "抛光", 2, c.lineMask);
        selectVariant(c.selected);
        db::Dataset& shown = part ? page.editor().partLines() : page.editor().processLines();
        // The line has to be listed under the selected variant before a command is run on it;
        // otherwise the case stops here.
        ASSERT_TRUE(shown.locate("lineid", line)) << "the line is listed under the selected variant";
        const int subArea = part ? 2 : 3;
        switch (c.command) {
        case Command::Exclude:
            variants.excludeLine(subArea);
            break;
        case Command::Share:
            variants.shareLine(subArea);
            break;
        case Command::Exclusive:
            variants.makeLineExclusive(subArea);
            break;
        }
        const QString table = part ? "pjyyb" : "gyyyb";
        const int masks[] = {1, 2, 4};
        // Checks each of the three masks against the line's stored mask, so a wrong bit anywhere
        // fails with that mask named.
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(value(QString("select bitand(maskcode, :m) from %1 where lineid=:l").arg(table),
                            {{"m", masks[v]}, {"l", line}})
                          .toInt(),
                      c.counts[v] ? 1 : 0)
                << "variant with mask " << masks[v];
        // locate reports whether the line is still in the selected variant's list, which must
        // match whether that variant's bit survived.
        EXPECT_EQ(shown.locate("lineid", line), c.counts[c.selected]) << "the list follows the new mask";
        exec(QString("delete from %1 where lineid=:l").arg(table), {{"l", line}});
    }
}

TEST_F(VariantMasksTest, LineMasksNeedTheRightsAndAYes) {
    // Created without a mask argument. The final check finds it still at 2147483647, so none of
    // the three attempts below wrote.
    const int line = addPartLine(productId, "P1", 1, 0, 2);
    selectVariant(0);
    ASSERT_TRUE(page.editor().partLines().locate("lineid", line));
    // Answering No to the exclusion prompt makes the first excludeLine change nothing.
    responder.onMessage("是否排除此配件", ui::Button::No);
    variants.excludeLine(2);
    // With Edit80 naming another user, the second excludeLine is refused and leaves the notice
    // checked next.
    page.findChild<QLineEdit*>("Edit80")->setText("别人");
    variants.excludeLine(2);
    EXPECT_EQ(notices.last(), "您不能修改别人的产品资料，权限不够。");
    // With ProductEditable false even shareLine is refused, and with a different notice.
    page.editor().ProductEditable = false;
    variants.shareLine(2);
    EXPECT_EQ(notices.last(), "您没有此权限或资料已锁定！该操作被取消。");
    EXPECT_EQ(value("select maskcode from pjyyb where lineid=:l", {{"l", line}}).toInt(), 2147483647);
}

TEST_F(VariantMasksTest, ChangingAVariantKeepsTheListAndTheKeyInStep) {
    // Selecting row 1 sets CurrentVariantMask to that variant's mask, 2, and the check boxes
    // follow the selection.
    selectVariant(1);
    EXPECT_EQ(page.editor().CurrentVariantMask, 2);
    EXPECT_TRUE(page.findChild<QCheckBox*>("CheckBox2")->isChecked());
    EXPECT_FALSE(page.findChild<QCheckBox*>("CheckBox1")->isChecked());
    page.findChild<QComboBox*>("ComboBox14")->setCurrentText("红漆");
    page.findChild<QLineEdit*>("Edit81")->setText("新备注");
    // UpdateVariant writes the new paint and remark and renames the list item.
    variants.UpdateVariant();
    EXPECT_EQ(page.findChild<QListWidget*>("ListBox7")->currentItem()->text(), "银色:红漆:默认效果");
    page.findChild<QLineEdit*>("Edit81")->setText("再改");
    // The second update must find the variant by the key the first one wrote. If the page kept the
    // old key it would match no row, and bzu would stay 新备注.
    variants.UpdateVariant();
    EXPECT_EQ(value("select bzu from bomyanse where id=:id and maskcode=2", {{"id", productId}}).toString(),
              "再改")
        << "a second change finds the variant under its new key";

    // Going back to the base gives mask 1 and puts the base's own plating in ComboBox13.
    selectVariant(0);
    EXPECT_EQ(page.editor().CurrentVariantMask, 1);
    EXPECT_TRUE(page.findChild<QCheckBox*>("CheckBox1")->isChecked() &&
                page.findChild<QCheckBox*>("CheckBox3")->isChecked());
    EXPECT_FALSE(page.findChild<QCheckBox*>("CheckBox2")->isChecked() ||
                 page.findChild<QCheckBox*>("CheckBox4")->isChecked());
    EXPECT_EQ(page.findChild<QComboBox*>("ComboBox13")->currentText(), "金色");
}

TEST_F(VariantMasksTest, ADeletedVariantsBitLeavesTheLinesBeforeANewVariantTakesIt) {
    // One line only in mask 4 and one in masks 2 and 4, so deleting mask 4 can be seen clearing
    // the bit from both.
    const int exclusive = addPartLine(productId, "P1", 1, 0, 2, 4);
    const int shared = addPartLine(productId, "P2", 1, 0, 2, 2 | 4);
    responder.onMessage("是否删除该颜色效果资料？", ui::Button::Yes);
    page.findChild<QListWidget*>("ListBox7")->setCurrentRow(2);
    // Deletes the selected row 2, the variant with mask 4, after the Yes registered above.
    page.deleteCurrent(1);
    ASSERT_EQ(value("select count(*) from bomyanse where id=:id", {{"id", productId}}).toInt(), 1);
    page.findChild<QComboBox*>("ComboBox13")->setCurrentText("黑色");
    // The freed bit 4 is taken again. The checks that follow prove the lines lost bit 4 when the
    // variant was deleted, so the new variant inherits none of them.
    variants.InsertVariant();
    ASSERT_EQ(
        value("select maskcode from bomyanse where id=:id and duse='黑色'", {{"id", productId}}).toInt(), 4);
    EXPECT_EQ(value("select bitand(maskcode,4) from pjyyb where lineid=:l", {{"l", exclusive}}).toInt(), 0);
    EXPECT_EQ(value("select maskcode from pjyyb where lineid=:l", {{"l", shared}}).toInt(), 2)
        << "the other variant keeps its line";
}

// Another workstation changed the product's variants after this page listed them: a delete of
// the changed variant deletes nothing and says so; colours added there are not added again, and
// the page lists them.
TEST_F(VariantMasksTest, AStalePageNeitherDeletesAChangedVariantNorAddsOneTwice) {
    // A second data module connected to the same office acts as the other workstation, with its
    // own transaction.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    QListWidget* list = page.findChild<QListWidget*>("ListBox7");
    list->setCurrentRow(2);
    // Changing the remark of mask 4 after the page listed it leaves the page's copy stale.
    testsql::exec(other.IBTransaction1, "update bomyanse set bzu='copy2' where id=:id and maskcode=4",
                  {{"id", productId}});
    // Yes confirms the delete and No answers the conflict prompt that follows, so nothing is
    // deleted and the count stays 2.
    responder.onMessage("是否删除该颜色效果资料？", ui::Button::Yes)
        .onMessage("已被其他工作站", ui::Button::No);
    page.deleteCurrent(1);
    EXPECT_TRUE(responder.wasShown("产品 AB1 的颜色效果 玫瑰金:无漆:默认效果 已被其他工作站修改。"));
    EXPECT_EQ(value("select count(*) from bomyanse where id=:id", {{"id", productId}}).toInt(), 2);

    // The other workstation adds 黑色 with the default paint and effect under mask 8 and its own
    // jlz: the same key the page is about to insert.
    testsql::exec(other.IBTransaction1,
                  "insert into bomyanse(id,duse,qise,xiaoguo,maskcode,jlz) "
                  "values(:id,'黑色','无漆','默认效果',8,'copy2')",
                  {{"id", productId}});
    page.findChild<QComboBox*>("ComboBox13")->setCurrentText("黑色");
    variants.InsertVariant();
    // value() rather than last(), so an empty notices list fails the comparison instead of reading
    // out of range.
    EXPECT_EQ(notices.value(notices.size() - 1), "产品 AB1 的颜色效果 黑色:无漆:默认效果 已存在，没有保存。");
    // Still one 黑色 row, with the other workstation's jlz, so the page's insert wrote nothing.
    EXPECT_EQ(value("select count(*) || '/' || max(jlz) from bomyanse where id=:id and duse='黑色'",
                    {{"id", productId}})
                  .toString(),
              "1/copy2");
    ASSERT_EQ(list->count(), 4) << "the page lists the variant added elsewhere";
    EXPECT_EQ(list->currentItem()->text(), "黑色:无漆:默认效果");
}
