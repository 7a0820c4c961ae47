/*
 * Checks `voucherlookup::lines`, which turns a receipt or issue number into the lines of a printed
 * voucher. The lines are a heading, the supplier or department, the number, the date and the
 * trimmed remark. Then come one row per code, padded to 18 columns with quantity, unit and a
 * four-decimal price, and a two-decimal total; an unknown number yields nothing.
 */
#include <gtest/gtest.h>

#include "RecordRows.h"
#include "TestOffice.h"
#include "picture/records/VoucherLookup.h"

using namespace picture;
using recordrows::Issue;
using recordrows::Receipt;

namespace {

// A code as its 18-byte column holds it.
QString pad(const QString& code) {
    // Appends spaces up to 18 characters.
    return code + QString(18 - code.size(), QLatin1Char(' '));
}

class VoucherLookupTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(office.mainParams()); }
    std::optional<QStringList> lines(const QString& number) {
        db::Transaction transaction(database, db::Transaction::Mode::ReadOnly);
        auto found = voucherlookup::lines(transaction, number);
        transaction.commit();
        return found;
    }
    TestOffice office;
    db::Attachment database;
};

TEST_F(VoucherLookupTest, ReceiptAndIssueLines) {
    recordrows::add(database, Receipt{"R001", QDate(2026, 3, 5), "A1", 10, 2.5, 25, "G01", "首批  "});
    recordrows::add(database, Receipt{"R001", QDate(2026, 3, 5), "B22", 4, 1.125, 4.5, "G01", "首批  ", 0,
                                      "配件", "配件", "扣", "条"});
    recordrows::add(database, Issue{"C001", QDate(2026, 3, 6), "A1", 3, 2.5, 7.5, "车间", "领用"});
    const std::optional<QStringList> receipt = lines("R001");
    ASSERT_TRUE(receipt);
    // Trailing spaces of the remark are dropped, and the total sums the row totals: 25 + 4.5 =
    // 29.50.
    EXPECT_EQ(*receipt,
              QStringList({"入库单", "供应商编号：G01", "单号：R001", "日期：2026-03-05", "备注：首批",
                           "编号           数量  单位   单价", pad("A1") + "10 个  2.5000",
                           pad("B22") + "4 条  1.1250", "----------------------", "总计金额：29.50"}));
    const std::optional<QStringList> issue = lines("C001");
    ASSERT_TRUE(issue);
    EXPECT_EQ(*issue, QStringList({"出库单", "领料部门：车间", "单号：C001", "日期：2026-03-06", "备注：领用",
                                   "编号           数量  单位   单价", pad("A1") + "3 个  2.5000",
                                   "----------------------", "总计金额：7.50"}));
}

TEST_F(VoucherLookupTest, UnknownNumberFindsNothing) {
    recordrows::add(database, Receipt{"R001", QDate(2026, 3, 5), "A1", 10, 2.5, 25});
    // A missing number, quoted SQL and an overlong number all find no voucher.
    EXPECT_FALSE(lines("R002"));
    EXPECT_FALSE(lines("R001' or '1'='1"));
    EXPECT_FALSE(lines(QString(60, 'R')));
}

} // namespace
