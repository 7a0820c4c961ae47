/*
 * Checks that variant and line-mask writes through VariantStore change nothing, and refuse with a
 * message, when another connection has committed a change since the window read its data. A second
 * CatalogueDataModule on the same office plays the other workstation. Each table case rebuilds AB1
 * from empty tables, records what the window showed in Shown, lets the other connection run its
 * statement, then runs one write. The write either completes or throws db::RecordConflict or
 * RequestRefused. The exception's message is compared with the expected refusal, and a one-row
 * query confirms what the tables hold.
 */
#include <QDateTime>
#include <functional>

#include "ProductsFixture.h"
#include "RecordConflict.h"
#include "picture/products/VariantStore.h"

using namespace picture;

namespace {

// Two workstations on one office: this one shows product AB1 with its variant 银色 (bit 2), a part
// line shared by every variant and a process line of 银色 only, before the other one changes or
// deletes something of it.
class VariantsElsewhereTest : public ProductsFixture {
protected:
    // The base fixture must set up the office first so that other can connect to it.
    void SetUp() override {
        ProductsFixture::SetUp();
        other.connectMain(office.mainParams());
    }

    CatalogueDataModule other;
    VariantStore store{data.IBTransaction1};
};

// Silver is the variant every case starts with; Rose is also the key the other workstation
// inserts.
const QStringList Silver{"银色", "无漆", "默认效果"};
const QStringList Rose{"玫瑰金", "无漆", "亮光"};
constexpr int All = VariantStore::AllVariants;
// Inserts Rose under mask 4 with jlz copy2 for each row of bombiao. Each case empties bombiao and
// adds only AB1, so that is exactly one row.
const char* const RoseAddedElsewhere =
    "insert into bomyanse(id,duse,qise,xiaoguo,maskcode,jlz) select id,'玫瑰金','无漆','亮光',4,'copy2' "
    "from bombiao";

// What the window showed.
struct Shown {
    int product = 0;
    int partLine = 0;
    int processLine = 0;
    VariantStore::Variant variant;
    // Carries the mask the window read, so a write reports the window's view rather than what is
    // now stored.
    VariantStore::Shown silver() const { return {product, Silver, variant.mask}; }
};

TEST_F(VariantsElsewhereTest, VariantAndMaskWritesFromAStaleWindowWriteNothingAndSaySo) {
    using Write = std::function<void(VariantStore&, const Shown&)>;
    struct Case {
        const char* what;
        const char* elsewhere; // what the other workstation committed after the window showed it
        Write write;
        const char* refusal; // the message; none: written
        const char* check;   // a query of one row ...
        const char* expected;
    };
    // Excludes the part line from silver, telling the store the line was last seen as All.
    const auto exclude = [](VariantStore& s, const Shown& w) {
        s.excludeLine(VariantStore::LineKind::Part, w.partLine, All, w.silver(), "AB1");
    };
    // Deletes silver, handing back the loaded record the window read.
    const auto deleteSilver = [](VariantStore& s, const Shown& w) {
        s.deleteVariant(w.product, "AB1", Silver, w.variant.loaded);
    };
    // The quiet cases trace as follows: exclusion leaves All & ~2 = 2147483645, and a delete
    // removes the variant and clears bit 2 from the process line, giving "0/0". After a change
    // elsewhere the check shows what the other workstation left, such as 3 on the part line or
    // "1/2" after a remark change.
    const Case cases[] = {
        {"exclusion from a variant deleted elsewhere", "delete from bomyanse", exclude,
         "产品 AB1 的颜色效果 银色:无漆:默认效果 已被其他工作站删除。", "select maskcode from pjyyb",
         "2147483647"},
        {"exclusion of a line whose mask changed elsewhere", "update pjyyb set maskcode=3", exclude,
         "该配件行 已被其他工作站修改。", "select maskcode from pjyyb", "3"},
        {"exclusion with nothing changed elsewhere", "", exclude, nullptr, "select maskcode from pjyyb",
         "2147483645"},
        {"exclusive to a variant that holds another bit now", "update bomyanse set maskcode=8",
         [](VariantStore& s, const Shown& w) {
             s.makeLineExclusive(VariantStore::LineKind::Part, w.partLine, All, w.silver(), "AB1");
         },
         "产品 AB1 的颜色效果 银色:无漆:默认效果 已被其他工作站修改。", "select maskcode from pjyyb",
         "2147483647"},
        {"sharing a line made exclusive elsewhere", "update gyyyb set maskcode=1",
         [](VariantStore& s, const Shown& w) {
             s.shareLine(VariantStore::LineKind::Process, w.processLine, 2);
         },
         "该工序行 已被其他工作站修改。", "select maskcode from gyyyb", "1"},
        {"delete of a variant whose remark changed elsewhere", "update bomyanse set bzu='copy2'",
         deleteSilver, "产品 AB1 的颜色效果 银色:无漆:默认效果 已被其他工作站修改。",
         "select count(*) || '/' || (select maskcode from gyyyb) from bomyanse", "1/2"},
        {"delete of a variant deleted elsewhere", "delete from bomyanse", deleteSilver,
         "产品 AB1 的颜色效果 银色:无漆:默认效果 已被其他工作站删除。", "select maskcode from gyyyb", "2"},
        {"delete with nothing changed elsewhere", "", deleteSilver, nullptr,
         "select count(*) || '/' || (select maskcode from gyyyb) from bomyanse", "0/0"},
        {"a new variant whose colours were added elsewhere", RoseAddedElsewhere,
         [](VariantStore& s, const Shown& w) { s.insertVariant(w.product, Rose, 0, "boss", "我的"); },
         "产品 AB1 的颜色效果 玫瑰金:无漆:亮光 已存在，没有保存。",
         "select count(*) || '/' || max(jlz) from bomyanse where duse='玫瑰金'", "1/copy2"},
        {"a variant renamed to colours added elsewhere", RoseAddedElsewhere,
         [](VariantStore& s, const Shown& w) {
             s.updateVariant(w.product, Silver, Rose, "我的", QDateTime::currentDateTime(), w.variant.loaded);
         },
         "产品 AB1 的颜色效果 玫瑰金:无漆:亮光 已存在，没有保存。",
         "select count(*) from bomyanse where duse='银色'", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the tables every pass lets statements such as "delete from bomyanse", with no
        // where clause, touch only this case's rows.
        for (const char* table : {"bombiao", "pjyyb", "gyyyb", "bomyanse"})
            exec(QStringLiteral("delete from %1").arg(table));
        Shown window;
        window.product = addProduct("AB1");
        // Pins silver to mask 2, which the process line's mask and the expected values depend on.
        ASSERT_EQ(store.insertVariant(window.product, Silver, 0, "boss", "旧"), 2);
        window.variant = *store.variant(window.product, Silver);
        window.partLine = addPartLineRow(window.product, "AB1", "P1", 1, 0, 1);
        window.processLine = addProcessLineRow(window.product, "AB1", "抛光", 1, 2);
        // An empty elsewhere string means the other workstation does nothing; the first character
        // tells the two apart.
        if (*c.elsewhere)
            testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));

        QString refusal;
        // Either exception type ends a refused write. A write that completes leaves refusal empty,
        // matching a null refusal in the table.
        try {
            c.write(store, window);
        } catch (const db::RecordConflict& conflict) {
            refusal = conflict.message();
        } catch (const RequestRefused& refused) {
            refusal = refused.message();
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal ? c.refusal : ""));
        EXPECT_EQ(value(QString::fromUtf8(c.check)).toString().trimmed(), QString::fromUtf8(c.expected));
    }
}

} // namespace
