/*
 * Checks that writes of products, part and process lines and variants are refused, and write
 * nothing, when they start from rows that a second connection to the same office has changed,
 * deleted or re-locked since this workstation read them. A second data module, `other`, is
 * connected to the same office, and `otherExec` runs its statements. Each table-driven case first
 * empties the tables and seeds product A1 with one part line and one process line. It then lets
 * `other` run the case's statement, runs this workstation's write, checks the kind and record of
 * any `RecordConflict` or the state of a `LockChanged`, and finally queries one row to see what is
 * stored. The variant test compares a stale snapshot with a fresh one through `updateVariant`'s
 * boolean result.
 */
#include <functional>

#include "Dataset.h"
#include "ProductsFixture.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "picture/products/BomLineStore.h"
#include "picture/products/ProductStore.h"
#include "picture/products/VariantStore.h"

using namespace picture;

namespace {

// Two workstations on one office: this one showed product A1 (its row, a part line, a process
// line and a variant) before the other one changed or deleted something of it.
class ChangedElsewhereTest : public ProductsFixture {
public:
    using ProductsFixture::data;
    using ProductsFixture::exec;
    // The second module uses the same office's main and picture parameters as the base fixture, so
    // its statements change the very rows this fixture's stores read.
    void SetUp() override {
        ProductsFixture::SetUp();
        other.connectMain(office.mainParams());
        other.connectPicture(office.pictureParams());
    }
    // Statements go through the other module's transaction, standing for a change made at another
    // workstation.
    void otherExec(const QString& sql) { testsql::exec(other.IBTransaction1, sql); }
    // Every check reads one value as trimmed text, so a count is compared as "0" and concatenated
    // columns as "a/b".
    QString text(const QString& sql) { return value(sql).toString().trimmed(); }

    // The header as the products page loaded it.
    db::LoadedRecord loaded(const QString& code) {
        // Reads the header by product code, as the page did when it showed the product.
        db::Statement row(data.IBTransaction1, "select * from bombiao where cpbh=:c");
        row.setParam("c", code);
        row.execute();
        EXPECT_TRUE(row.next());
        // The snapshot keeps only the columns `ProductStore::comparedColumns` names.
        return db::LoadedRecord::fromRow(row, ProductStore::comparedColumns());
    }

    // The other workstation, connected in `SetUp`.
    CatalogueDataModule other;
    // All three stores work on this workstation's transaction.
    ProductStore products{data.IBTransaction1, data};
    BomLineStore lines{data.IBTransaction1};
    VariantStore variants{data.IBTransaction1};
};

TEST_F(ChangedElsewhereTest, StaleWritesOfProductsLinesAndVariantsWriteNothing) {
    using Kind = db::RecordConflict::Kind;
    // One row of the table: the statement committed elsewhere, this workstation's write, the
    // expected outcome and a one-row check of the stored state.
    struct Case {
        const char* what;
        const char* elsewhere; // what the other workstation committed after A1 was shown
        // This workstation's write from what it showed; the lines and variant by their keys.
        std::function<void(ChangedElsewhereTest&, int partLine, int processLine)> write;
        // `std::nullopt` means the write must return without throwing.
        std::optional<Kind> conflict; // none: the write goes through
        const char* record;           // named in the conflict
        const char* check;            // a query of one row ...
        const char* expected;         // ... and what it must give afterwards
    };
    // The order matters. The snapshot is taken first, then the other workstation changes the
    // remark, then the save is made from the snapshot. The save must raise `Changed` and write
    // nothing, so the row keeps "名A1/from-copy2" rather than the new name.
    const auto saveName = [](ChangedElsewhereTest& t, int, int) {
        const db::LoadedRecord shown = t.loaded("A1");
        // A1 exists here because the loop seeds it and this case commits nothing beforehand.
        ProductRecord p = *t.products.product("A1");
        p.mingc = "新名称";
        // The form was shown before the other save: its remark is the old one.
        p.sming = shown.value("sming").toString();
        // This runs after both reads, so neither the form nor the snapshot sees the new remark.
        t.otherExec("update bombiao set sming='from-copy2' where cpbh='A1'");
        t.products.updateProduct("A1", p, shown);
    };
    // An empty `elsewhere` means the other workstation commits nothing before the write; some
    // lambdas commit their own change mid-write instead.
    const Case cases[] = {
        {"header save after another's remark", "", saveName, Kind::Changed, "产品 A1",
         "select mingc || '/' || sming from bombiao where cpbh='A1'", "名A1/from-copy2"},
        {"header save of a product not changed meanwhile", "",
         [](ChangedElsewhereTest& t, int, int) {
             // The snapshot is taken right before the save and nothing changed since, so the name
             // is written.
             ProductRecord p = *t.products.product("A1");
             p.mingc = "新名称";
             t.products.updateProduct("A1", p, t.loaded("A1"));
         },
         std::nullopt, "", "select mingc from bombiao where cpbh='A1'", "新名称"},
        {"header save of a deleted product", "delete from bombiao where cpbh='A1'",
         [](ChangedElsewhereTest& t, int, int) {
             // The product is gone, so there is no snapshot to pass. The update must raise
             // `Deleted` and must not insert the row again (count 0).
             ProductRecord p;
             p.cpbh = "A1";
             p.mingc = "新名称";
             t.products.updateProduct("A1", p, db::LoadedRecord());
         },
         Kind::Deleted, "产品 A1", "select count(*) from bombiao", "0"},
        {"delete of a deleted product", "delete from bombiao where cpbh='A1'",
         [](ChangedElsewhereTest& t, int, int) { t.products.deleteProduct("A1", {}); }, Kind::Deleted,
         "产品 A1", "select count(*) from pjyyb", "1"},
        {"lock of a deleted product", "delete from bombiao where cpbh='A1'",
         [](ChangedElsewhereTest& t, int, int) { t.products.setLocked("A1", true); }, Kind::Deleted,
         "产品 A1", "select count(*) from bombiao", "0"},
        {"quantity of a deleted part line", "delete from pjyyb",
         [](ChangedElsewhereTest& t, int part, int) { t.lines.setQuantity(part, 3); }, Kind::Deleted,
         "该配件行", "select count(*) from pjyyb", "0"},
        {"strategy of a deleted part line", "delete from pjyyb",
         [](ChangedElsewhereTest& t, int part, int) { t.lines.applyStrategy(part, "后进先出", {}); },
         Kind::Deleted, "该配件行", "select count(*) from pjyyb", "0"},
        {"delete of a deleted part line", "delete from pjyyb",
         [](ChangedElsewhereTest& t, int part, int) { t.lines.deletePartLine(part, {}); }, Kind::Deleted,
         "该配件行", "select count(*) from pjyyb", "0"},
        {"price of a deleted process line", "delete from gyyyb",
         [](ChangedElsewhereTest& t, int, int process) { t.lines.setProcessPrice(process, 4); },
         Kind::Deleted, "该工序行", "select count(*) from gyyyb", "0"},
        {"variant mask of a deleted process line", "delete from gyyyb",
         [](ChangedElsewhereTest& t, int, int process) {
             // The process line was deleted elsewhere, so sharing it must raise `Deleted` naming
             // "该工序行".
             t.variants.shareLine(VariantStore::LineKind::Process, process, 2147483647);
         },
         Kind::Deleted, "该工序行", "select count(*) from gyyyb", "0"},
        {"exclusion of a deleted part line", "delete from pjyyb",
         [](ChangedElsewhereTest& t, int part, int) {
             // Only `pjyyb` was emptied elsewhere, so `productId("A1")` still finds the product
             // while the excluded part line is gone.
             t.variants.excludeLine(VariantStore::LineKind::Part, part, 2147483647,
                                    {t.products.productId("A1"), std::nullopt, 1}, "A1");
         },
         Kind::Deleted, "该配件行", "select count(*) from pjyyb", "0"},
        {"delete of a product changed since it was listed", "",
         [](ChangedElsewhereTest& t, int, int) {
             // The snapshot is taken before the rename elsewhere. The delete must raise `Changed`
             // and keep the product's part line (count 1).
             const db::LoadedRecord shown = t.loaded("A1");
             t.otherExec("update bombiao set mingc='别名' where cpbh='A1'");
             t.products.deleteProduct("A1", shown);
         },
         Kind::Changed, "产品 A1", "select count(*) from pjyyb", "1"},
        {"delete of a product as listed", "",
         [](ChangedElsewhereTest& t, int, int) { t.products.deleteProduct("A1", t.loaded("A1")); },
         std::nullopt, "", "select count(*) from bombiao", "0"},
        {"delete of a part line changed since it was listed", "",
         [](ChangedElsewhereTest& t, int part, int) {
             // `true` selects the part line and `false` the process line. The snapshot is taken
             // before the quantity becomes 9, so the delete is refused and 9 stays stored.
             const db::LoadedRecord shown = t.lines.storedLine(true, part);
             t.otherExec("update pjyyb set shul=9");
             t.lines.deletePartLine(part, shown);
         },
         Kind::Changed, "该配件行", "select shul from pjyyb", "9"},
        {"a process line replaced after another's change", "",
         [](ChangedElsewhereTest& t, int, int process) {
             // The snapshot is taken before `gxsj` becomes 5, so the replacement is refused. The
             // row reads "5/2": the other workstation's time and the seeded price, not the 2.5
             // written here.
             const db::LoadedRecord shown = t.lines.storedLine(false, process);
             t.otherExec("update gyyyb set gxsj=5");
             t.lines.updateProcessLine(process, {t.products.productId("A1"), "A1", "抛光", "细", 3, 2.5, 1},
                                       shown);
         },
         Kind::Changed, "该工序行", "select gxsj || '/' || cast(gongjia as integer) from gyyyb", "5/2"},
        {"a strategy on a line priced elsewhere since", "",
         [](ChangedElsewhereTest& t, int part, int) {
             // The snapshot is narrowed to `cel` and `danjia`, and the other workstation changes
             // both. The strategy write is refused and "7/后进先出" stays.
             const db::LoadedRecord shown = t.lines.storedLine(true, part).only({"cel", "danjia"});
             t.otherExec("update pjyyb set danjia=7, cel='后进先出'");
             t.lines.applyStrategy(part, "固定价格", shown);
         },
         Kind::Changed, "该配件行", "select cast(danjia as integer) || '/' || cel from pjyyb", "7/后进先出"},
        {"delete of every part line after a line was added elsewhere", "",
         [](ChangedElsewhereTest& t, int, int) {
             // The lists are opened for variant 1 before the other workstation adds a P2 line.
             // Deleting every listed line must raise `Changed` naming the part list and keep both
             // lines (count 2).
             db::Dataset parts(t.data.IBTransaction1), processes(t.data.IBTransaction1);
             t.lines.OpenProductLines(parts, processes, t.products.productId("A1"), 1);
             t.otherExec("insert into pjyyb(id,cpbh,pjbh,shul,maskcode) "
                         "select id,cpbh,'P2',1,2147483647 from bombiao where cpbh='A1'");
             t.lines.deleteAllPartLines("A1", parts, 1);
         },
         Kind::Changed, "产品 A1 的配件列表", "select count(*) from pjyyb", "2"},
        {"delete of every part line as listed, those of other variants with them", "",
         [](ChangedElsewhereTest& t, int, int) {
             // Here this workstation adds a mask-2 line before listing. The list then holds it,
             // and the delete removes it with P1 (count 0), although it belongs to another
             // variant.
             const int id = t.products.productId("A1");
             t.exec("insert into pjyyb(id,cpbh,pjbh,shul,maskcode) values(:id,'A1','P3',1,2)", {{"id", id}});
             db::Dataset parts(t.data.IBTransaction1), processes(t.data.IBTransaction1);
             t.lines.OpenProductLines(parts, processes, id, 1);
             t.lines.deleteAllPartLines("A1", parts, 1);
         },
         std::nullopt, "", "select count(*) from pjyyb", "0"},
        {"delete of every process line after one was deleted elsewhere", "",
         [](ChangedElsewhereTest& t, int, int) {
             // The listed process line is replaced elsewhere by a new row with another name. The
             // delete-all is refused and only "电镀" remains.
             db::Dataset parts(t.data.IBTransaction1), processes(t.data.IBTransaction1);
             t.lines.OpenProductLines(parts, processes, t.products.productId("A1"), 1);
             t.otherExec("delete from gyyyb");
             t.otherExec("insert into gyyyb(id,cpbh,gymc,gxsj,maskcode) "
                         "select id,cpbh,'电镀',1,2147483647 from bombiao where cpbh='A1'");
             t.lines.deleteAllProcessLines("A1", processes, 1);
         },
         Kind::Changed, "产品 A1 的工序列表", "select gymc from gyyyb", "电镀"},
        {"an edit of a line writes its field only", "update pjyyb set msxx='其他'",
         [](ChangedElsewhereTest& t, int part, int) { t.lines.setQuantity(part, 3); }, std::nullopt, "",
         "select shul || '/' || msxx from pjyyb", "3/其他"},
    };
    // Each case starts from emptied tables and freshly seeded rows, so no case depends on what an
    // earlier one wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"bombiao", "pjyyb", "gyyyb", "bomyanse", "ljxinxib"})
            exec(QStringLiteral("delete from %1").arg(table));
        const int id = addProduct("A1");
        addPart("P1", 1);
        const int part = addPartLineRow(id, "A1", "P1", 1, 0, 1);
        const int process = addProcessLineRow(id, "A1", "抛光", 2);
        // `*c.elsewhere` tests the first character, so an empty statement is skipped.
        if (*c.elsewhere)
            otherExec(QString::fromUtf8(c.elsewhere));
        // A write that returns normally must be a case that expects no conflict.
        try {
            c.write(*this, part, process);
            EXPECT_FALSE(c.conflict) << "no conflict raised";
        } catch (const db::RecordConflict& conflict) {
            // `ASSERT_TRUE` here ends the whole test on an unexpected conflict, so later cases do
            // not run. The message is printed with the failure.
            ASSERT_TRUE(c.conflict) << conflict.message().toStdString();
            EXPECT_EQ(conflict.kind(), *c.conflict);
            EXPECT_EQ(conflict.record(), QString::fromUtf8(c.record));
        }
        // The stored state is checked whether or not the write threw.
        EXPECT_EQ(text(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }
}

// The lock another workstation set or lifted since the page showed the product: a toggle, a
// delete of the product or of its lines writes nothing and names the product and its lock.
TEST_F(ChangedElsewhereTest, ALockChangedElsewhereIsNamedAndNothingWritten) {
    // `storedLocked` is the lock state the other workstation leaves behind. The product is seeded
    // with the opposite state.
    struct Case {
        const char* what;
        const char* elsewhere;
        std::function<void(ChangedElsewhereTest&, int partLine)> write;
        bool storedLocked;
        const char* check;
        const char* expected;
    };
    const Case cases[] = {
        {"lock of a product locked elsewhere", "update bombiao set lbie='锁定'",
         [](ChangedElsewhereTest& t, int) { t.products.setLocked("A1", true); }, true,
         "select lbie || '/' || mingc from bombiao", "锁定/名A1"},
        {"unlock of a product unlocked elsewhere and edited", "update bombiao set lbie='开放', mingc='改'",
         [](ChangedElsewhereTest& t, int) { t.products.setLocked("A1", false); }, false,
         "select lbie || '/' || mingc from bombiao", "开放/改"},
        {"delete of a product locked elsewhere", "update bombiao set lbie='锁定'",
         [](ChangedElsewhereTest& t, int) { t.products.deleteProduct("A1", {}); }, true,
         "select count(*) from bombiao", "1"},
        {"delete of a line of a product locked elsewhere", "update bombiao set lbie='锁定'",
         [](ChangedElsewhereTest& t, int part) {
             // The line snapshot is read after the lock changed elsewhere, so it is current and
             // only the lock can refuse the delete.
             t.lines.deletePartLine(part, t.lines.storedLine(true, part));
         },
         true, "select count(*) from pjyyb", "1"},
        {"delete of every line of a product locked elsewhere", "update bombiao set lbie='锁定'",
         [](ChangedElsewhereTest& t, int) {
             db::Dataset parts(t.data.IBTransaction1), processes(t.data.IBTransaction1);
             // The lists are opened after the lock changed elsewhere as well.
             t.lines.OpenProductLines(parts, processes, t.products.productId("A1"), 1);
             t.lines.deleteAllPartLines("A1", parts, 1);
         },
         true, "select count(*) from pjyyb", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"bombiao", "pjyyb", "gyyyb"})
            exec(QStringLiteral("delete from %1").arg(table));
        // For example, `storedLocked` true seeds "开放" and the other workstation then sets "锁定".
        const int id = addProduct("A1", "boss", c.storedLocked ? "开放" : "锁定");
        const int part = addPartLineRow(id, "A1", "P1", 1, 0, 1);
        // Every case here commits a statement elsewhere, so there is no empty check.
        otherExec(QString::fromUtf8(c.elsewhere));
        try {
            c.write(*this, part);
            // Any normal return means the write went past the stored lock.
            ADD_FAILURE() << "written over the lock stored";
        } catch (const LockChanged& changed) {
            EXPECT_EQ(changed.locked(), c.storedLocked);
            // The message must open with the locked wording when the stored state is locked, and
            // with the unlocked wording otherwise.
            EXPECT_TRUE(changed.message().startsWith(c.storedLocked ? "产品 A1 已被其他工作站锁定"
                                                                    : "产品 A1 已被其他工作站解锁"))
                << changed.message().toStdString();
        }
        // The check also covers the other workstation's edit: the "改" name stays in the unlock
        // case.
        EXPECT_EQ(text(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }
}

// A variant save from a snapshot taken before the remark changed elsewhere returns false and
// writes nothing. A save from a fresh snapshot returns true and writes both colour and remark.
TEST_F(ChangedElsewhereTest, VariantSaveFromAStaleFormWritesNothing) {
    const int id = addProduct("A1");
    const QStringList silver{"银色", "无漆", "默认效果"};
    variants.insertVariant(id, silver, 0, "boss", "旧");
    // The snapshot is read before the other workstation's change.
    const db::LoadedRecord shown = variants.variant(id, silver)->loaded;
    otherExec("update bomyanse set bzu='from-copy2'");
    EXPECT_FALSE(variants.updateVariant(id, silver, {"黑色", "无漆", "默认效果"}, "我的",
                                        QDateTime::currentDateTime(), shown));
    EXPECT_EQ(text("select duse || '/' || bzu from bomyanse"), "银色/from-copy2");
    // Reading the variant again gives a snapshot that matches the stored row, so the same save now
    // succeeds.
    EXPECT_TRUE(variants.updateVariant(id, silver, {"黑色", "无漆", "默认效果"}, "我的",
                                       QDateTime::currentDateTime(), variants.variant(id, silver)->loaded));
    EXPECT_EQ(text("select duse || '/' || bzu from bomyanse"), "黑色/我的");
}

} // namespace
