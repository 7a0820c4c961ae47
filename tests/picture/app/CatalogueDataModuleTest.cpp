/*
 * Runs CatalogueDataModule against a TestOffice's main and picture databases: first-value queries,
 * a part's average stock price, variant masks, issue-slip numbers, booking an issue against a
 * stock record, a supplier's receipt counter, deleting rows, ids and table checks. The fixture
 * connects both databases before each test. exec runs a statement through Sv_run_sql, and number
 * reads the first column of a query's first row through IBSQL2, so tests can check what the module
 * wrote.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "DbError.h"
#include "TestOffice.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/settings/SettingsStore.h"

using namespace picture;

namespace {

class CatalogueDataModuleTest : public ::testing::Test {
protected:
    // Each test starts with both connections made from the office's parameters; the later calls
    // use transactions of either database.
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
    }

    void exec(const QString& sql, const QVariantMap& params = {}) { data.Sv_run_sql(sql, params); }

    // IBSQL2 is closed first so a query left open by an earlier call does not block setting new
    // SQL; with no row the failure is reported and value(0) is still returned.
    double number(const QString& sql, const QVariantMap& params = {}) {
        data.IBSQL2.close();
        data.IBSQL2.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            data.IBSQL2.setParam(it.key(), it.value());
        data.IBSQL2.execute();
        EXPECT_TRUE(data.IBSQL2.next()) << sql.toStdString();
        return data.IBSQL2.value(0).toDouble();
    }

    // Only rows in the default state "在库" count as stock; any other state, such as "出库", is left
    // out of the price.
    void addStock(const QString& part, double quantity, double value, const QString& state = "在库") {
        exec("insert into ljckb(pjbh,shul,zong,ztai) values(:p,:q,:v,:s)",
             {{"p", part}, {"q", quantity}, {"v", value}, {"s", state}});
    }

    TestOffice office;
    CatalogueDataModule data;
};

TEST_F(CatalogueDataModuleTest, FirstValueOfAQueryWithoutRowsIsZeroOrEmpty) {
    // A query without rows gives 0 for the integer form and a null QString for the string form.
    EXPECT_EQ(data.get_first_integer("select xyed from gysbiao where gysbn='none'"), 0);
    EXPECT_EQ(data.get_first_string("select gysgsm from gysbiao where gysbn='none'"), QString());
    exec("insert into gysbiao(gysbn,gysgsm,xyed) values('G1','甲公司',1000)");
    EXPECT_EQ(data.get_first_integer("select xyed from gysbiao where gysbn=:kh1", {{"kh1", "G1"}}), 1000);
    EXPECT_EQ(data.get_first_string("select gysgsm from gysbiao where gysbn=:kh1", {{"kh1", "G1"}}),
              "甲公司");
}

TEST_F(CatalogueDataModuleTest, AveragePriceOfAPart) {
    // The price is total value over total quantity of the in-stock rows: (10 + 20) / (4 + 6) = 3.
    addStock("P1", 4, 10);
    addStock("P1", 6, 20);
    addStock("P1", 100, 1000, "出库"); // marked as deleted: not in stock
    addStock("P0", 5, 10);
    // P0's quantities add up to 5 - 5 = 0, so the result is -1 instead of a division by zero.
    addStock("P0", -5, 0);
    EXPECT_FLOAT_EQ(data.GetLiaojianNewPrice("P1"), 3.0f);
    EXPECT_FLOAT_EQ(data.GetLiaojianNewPrice("P0"), -1.0f) << "quantities adding up to 0";
    EXPECT_FLOAT_EQ(data.GetLiaojianNewPrice("none"), -1.0f) << "no stock record";
    EXPECT_FLOAT_EQ(data.GetLiaojianNewPrice("P1' or '1'='1"), -1.0f) << "the code is a value, never SQL";
}

TEST_F(CatalogueDataModuleTest, VariantMaskIsTheLowestFreeBit) {
    struct Case {
        const char* name;
        QList<int> masks;
        int expected;
    };
    // Masks start at bit 1 (value 2). With 2 and 8 taken, the lowest free bit is 4, so a freed bit
    // is reused before a higher one.
    const Case cases[] = {
        {"no variant", {}, 2},
        {"one variant", {2}, 4},
        {"two variants", {2, 4}, 8},
        {"the variant of 4 deleted", {2, 8}, 4},
        {"the variant of 2 deleted", {4, 8}, 2},
    };
    // Each case gets its own product id, 101 to 105, so masks from earlier cases don't count.
    int product = 100;
    for (const Case& c : cases) {
        ++product;
        for (int mask : c.masks)
            exec("insert into bomyanse(ID,DUSE,MASKCODE) values(:id,:d,:m)",
                 {{"id", product}, {"d", QString::number(mask)}, {"m", mask}});
        EXPECT_EQ(data.NextVariantMask(product), c.expected) << c.name;
    }
}

TEST_F(CatalogueDataModuleTest, ThirtyVariantsFillEveryMaskBit) {
    // Bits 1 to 30 are all taken, 1 << 30 being the highest shift used.
    for (int bit = 1; bit <= 30; ++bit)
        exec("insert into bomyanse(ID,DUSE,MASKCODE) values(7,:d,:m)",
             {{"d", QString::number(bit)}, {"m", 1 << bit}});
    EXPECT_THROW(data.NextVariantMask(7), picture::DataModuleError);
}

TEST_F(CatalogueDataModuleTest, IssueNumbersFollowTheDaysCounterAfterTheSlipsItFinds) {
    // A slip number is the day's eight date digits followed by a four-digit counter.
    const QDate day(2024, 3, 9);
    // Two slips of the day written before the counter knew the day (one of two items), one the
    // day before.
    for (const char* part : {"A", "B"})
        exec("insert into ckckb(ckdh,ckcpbh,ckrq) values('202403090001',:p,:d)", {{"p", part}, {"d", day}});
    exec("insert into ckckb(ckdh,ckrq) values('202403090002',:d)", {{"d", day}});
    exec("insert into ckckb(ckdh,ckrq) values('202403080001',:d)", {{"d", day.addDays(-1)}});
    // The day's highest existing slip is 0002, so the counter goes on from there; the slip of the
    // day before is ignored, and the next day starts again at 0001.
    EXPECT_EQ(data.createcukuId(day), "202403090003");
    EXPECT_EQ(data.createcukuId(day), "202403090004");
    EXPECT_EQ(data.createcukuId(day.addDays(1)), "202403100001");
}

TEST_F(CatalogueDataModuleTest, IssueBookingLowersWithheldQuantitiesNeverBelowZero) {
    exec("insert into ljckb(id,pjbh,shul,mpSHUL,beiyong5,beiyong6) values(1,'P',10,4,3,8)");
    exec("insert into ljckb(id,pjbh,shul,mpSHUL,beiyong5,beiyong6) values(2,'Q',10,4,1,2)");
    // Both records get the same booking. Record 2 holds less in beiyong6 than record 1, so it ends
    // at 0, where record 1 ends at 8 - 5 = 3.
    data.genggaiyitiaojilu(1, 2.0f, 5.0f, 1.0f);
    data.genggaiyitiaojilu(2, 2.0f, 5.0f, 1.0f);
    const char* columns[] = {"shul", "zong", "mpshul", "beiyong5", "beiyong6"};
    const double expected[2][5] = {{5, 10, 1, 0, 3}, {5, 10, 1, 0, 0}};
    for (int id = 1; id <= 2; ++id)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(
                number(QString("select %1 from ljckb where id=:id").arg(columns[c]), {{"id", id}}),
                expected[id - 1][c])
                << "record " << id << " " << columns[c];
}

TEST_F(CatalogueDataModuleTest, ReceiptCounterOfASupplier) {
    // The code holds a quote and is passed as a parameter. The counter reads the supplier's xyed
    // value, writerrklsh raises it by one, and an unknown supplier gives 0.
    const QString code = "O'B";
    exec("insert into gysbiao(gysbn,xyed) values(:c,1000)", {{"c", code}});
    EXPECT_EQ(data.MyGetrklsh(code), 1000);
    data.writerrklsh(code);
    EXPECT_EQ(data.MyGetrklsh(code), 1001);
    EXPECT_EQ(data.MyGetrklsh("none"), 0);
}

TEST_F(CatalogueDataModuleTest, DeletingRows) {
    exec("insert into fuzuxinxi(name,text) values('yse','it''s red')");
    exec("insert into fuzuxinxi(name,text) values('yse','blue')");
    // Only the row matching both name and text is deleted; the other "yse" row stays.
    SettingsStore(data).shancufuzhuxinxi("yse", "it's red");
    EXPECT_EQ(number("select count(*) from fuzuxinxi"), 1);

    exec("insert into gysbiao(gysbn) values('G1')");
    exec("insert into gysbiao(gysbn) values('G2')");
    db::Dataset suppliers(data.IBTransaction1);
    suppliers.setSql("select * from gysbiao order by gysbn");
    suppliers.open();
    // Sorted by gysbn, row 1 is G2, so deleting the current row leaves only G1.
    suppliers.moveTo(1);
    data.shancudangqian(suppliers, "gysbiao", "gysbn");
    EXPECT_EQ(data.get_first_string("select list(gysbn) from gysbiao"), "G1");

    data.IBSQL5.setSql("insert into tupianb(bianh) values('G1')");
    data.IBSQL5.execute();
    data.IBTransaction2.commitRetaining();
    // Row 0 is G1. The tupianb row holding that value is committed first, and deleting it empties
    // tupianb.
    suppliers.moveTo(0);
    data.shancudangqian(suppliers, "tupianb", "gysbn");
    data.IBSQL5.setSql("select count(*) from tupianb");
    data.IBSQL5.execute();
    ASSERT_TRUE(data.IBSQL5.next());
    EXPECT_EQ(data.IBSQL5.value(0).toInt(), 0);
}

TEST_F(CatalogueDataModuleTest, IdsAndTables) {
    // Each call gives the next id, one above the last.
    const int first = data.NextId();
    EXPECT_EQ(data.NextId(), first + 1);

    // Table names are matched without regard to case, so "CwRzBiao" is found after the table is
    // created as cwrzbiao.
    EXPECT_TRUE(data.Sv_exist_table("yonghuming"));
    EXPECT_FALSE(data.Sv_exist_table("cwrzbiao"));
    data.Sv_create_CWRZBIAO();
    EXPECT_TRUE(data.Sv_exist_table("CwRzBiao"));
    data.Sv_writerTo_CWRZBIAO("收款", "G1", 12.5, 100, "admin", "note");
    EXPECT_DOUBLE_EQ(number("select jine from cwrzbiao"), 12.5);

    EXPECT_THROW(data.Sv_error_msg(), picture::DataModuleError);
}

// Of the field types, only String counts as a string; FixedChar, WideString and Memo do not.
TEST(CatalogueDataModuleTypes, OnlyPlainStringsAreStrings) {
    using picture::FieldDataType;
    for (FieldDataType type :
         {FieldDataType::FixedChar, FieldDataType::WideString, FieldDataType::Memo, FieldDataType::Integer})
        EXPECT_FALSE(CatalogueDataModule::Sv_is_string(type));
    EXPECT_TRUE(CatalogueDataModule::Sv_is_string(FieldDataType::String));
}

} // namespace
