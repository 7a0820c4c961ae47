/*
 * Checks that FinishedStore::nextSlipNo numbers a slip after today's existing slips, and that
 * SlipCounter::number formats a date with a zero-padded count.
 */
#include <QDate>
#include <gtest/gtest.h>

#include "../core/OrdersOffice.h"
#include "SlipCounter.h"
#include "ordermgr/store/FinishedStore.h"

namespace {

class FinishedStoreSlipNumbers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString(); }

    OrdersOffice o;
};

TEST_F(FinishedStoreSlipNumbers, FollowTheDaysSlips) {
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // 12 slips with two lines each; lines sharing a slip number count once, so the next number is
    // 0013.
    for (int i = 1; i <= 12; ++i)
        for (int line = 0; line < 2; ++line)
            o.exec("insert into tb_cpcrkb(fb_rkdh, fb_cph, fb_sl) values(:n, 'AA001', 1)",
                   {{"n", today + QString::number(i).rightJustified(4, '0')}});
    // A slip of yesterday does not count.
    o.exec(
        "insert into tb_cpcckb(fb_ckdh, fb_cph, fb_sl, fb_cksj) values('x', 'AA001', 1, current_date - 1)");

    EXPECT_EQ(FinishedStore::nextSlipNo(true, o.data.IBTransaction3), today + "0013");
    o.data.IBTransaction3.commitRetaining();
    // A number whose transaction was committed stays taken, so the next one advances.
    EXPECT_EQ(FinishedStore::nextSlipNo(true, o.data.IBTransaction3), today + "0014");
    // A booking that is rolled back gives its number back.
    o.data.IBTransaction3.rollbackRetaining();
    EXPECT_EQ(FinishedStore::nextSlipNo(true, o.data.IBTransaction3), today + "0014");
    // With false, a different kind of slip is counted; its only slip is from yesterday, so
    // numbering starts at 0001.
    EXPECT_EQ(FinishedStore::nextSlipNo(false, o.data.IBTransaction3), today + "0001");
    o.data.IBTransaction3.commitRetaining();

    EXPECT_EQ(SlipCounter::number(QDate(2026, 3, 4), 3), "202603040003");
    // The count is padded to 4 digits; 10000 is longer and is kept whole, not cut.
    EXPECT_EQ(SlipCounter::number(QDate(2026, 3, 4), 10000), "2026030410000");
}

} // namespace
