/*
 * Checks a MoneyLog on a fresh office database: its table does not exist until create is called,
 * and one write adds exactly one row that carries each value passed to it, stamped with the
 * current time.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "TestOffice.h"
#include "TestSql.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/suppliers/MoneyLog.h"

namespace {

TEST(MoneyLogTest, TheTableIsMadeOnDemandAndTakesARowPerPayment) {
    TestOffice office;
    picture::CatalogueDataModule data;
    data.connectMain(office.mainParams());
    picture::MoneyLog log(data.IBTransaction1);

    EXPECT_FALSE(log.exists());
    log.create();
    EXPECT_TRUE(log.exists());
    // Taken one second back, so that a stamp stored in whole seconds still compares as not earlier
    // than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The note carries an apostrophe, and the read-back below expects it intact.
    log.write("收款", "G1", 12.5, 100, "admin", "it's paid");

    db::Transaction& t = data.IBTransaction1;
    EXPECT_EQ(testsql::value(t, "select count(*) from cwrzbiao").toInt(), 1);
    EXPECT_DOUBLE_EQ(testsql::value(t, "select jine from cwrzbiao").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(testsql::value(t, "select yue from cwrzbiao").toDouble(), 100);
    EXPECT_EQ(testsql::value(
                  t, "select trim(czlx)||'|'||trim(dxiang)||'|'||trim(czz)||'|'||trim(hji) from cwrzbiao")
                  .toString(),
              "收款|G1|admin|it's paid");
    EXPECT_GE(testsql::value(t, "select rqsj from cwrzbiao").toDateTime(), before);
}

} // namespace
