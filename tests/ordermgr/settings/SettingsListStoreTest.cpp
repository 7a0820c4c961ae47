/*
 * Checks SettingsListStore's process and warehouse lists against the main database. The built-in
 * processes are present from the start, and adding a process or warehouse refuses a duplicate or
 * an over-long name. A warehouse cannot be deleted while tb_cpzkb holds a nonzero quantity for it.
 */
#include <gtest/gtest.h>

#include "../core/OrdersOffice.h"
#include "ordermgr/settings/SettingsListStore.h"

namespace {

class SettingsListStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString(); }

    int count(const QString& sql) { return o.value(sql).toInt(); }

    OrdersOffice o;
};

// A name that exists or is longer than the column is refused; a store that holds finished goods
// is kept.
TEST_F(SettingsListStoreTest, ProcessAndWarehouseDefinitions) {
    SettingsListStore store(o.data.IBTransaction3);
    EXPECT_EQ(count("select count(*) from gxsdtable where gxm in ('$发货', '$结帐', '$计件工资')"), 3);
    EXPECT_TRUE(store.addProcess("抛光"));
    EXPECT_FALSE(store.addProcess("抛光"));
    // A name of 19 characters is longer than the column, so it is refused.
    EXPECT_FALSE(store.addProcess(QString(19, 'X'))) << "longer than the column";
    EXPECT_TRUE(store.processes().contains("抛光"));
    EXPECT_TRUE(store.deleteProcess("抛光"));
    EXPECT_TRUE(store.addWarehouse("一号仓"));
    EXPECT_FALSE(store.addWarehouse("一号仓"));
    EXPECT_EQ(count("select scxh + sfll from cksdtable where ckm = '一号仓'"), 0);
    o.exec("insert into tb_cpzkb(fb_cph, fb_ckh, fb_sl) values('P1', '一号仓', 3)");
    EXPECT_EQ(store.warehouseStock("一号仓"), 3);
    EXPECT_FALSE(store.deleteWarehouse("一号仓")) << "the store still holds finished goods";
    // With every quantity set to zero, the warehouse holds no stock and the delete goes through.
    o.exec("update tb_cpzkb set fb_sl = 0");
    EXPECT_TRUE(store.deleteWarehouse("一号仓"));
    // Only the one warehouse this test added ever existed, so the table is empty once it is
    // deleted.
    EXPECT_EQ(count("select count(*) from cksdtable"), 0);
}

} // namespace
