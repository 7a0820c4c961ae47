/*
 * Checks CustomerStore's existence and salesman lookups against one stored customer.
 */
#include <gtest/gtest.h>

#include "../core/OrdersOffice.h"
#include "ordermgr/customers/CustomerStore.h"

namespace {

TEST(CustomerChecks, WholeNumbersAndTheSalesmansOwnCustomers) {
    OrdersOffice o;
    ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
    o.exec("insert into customertable(cstid, cstnane, cstywy) values('C1', '客户', '张三   ')");

    db::Transaction& t = o.data.IBTransaction3;
    EXPECT_TRUE(CustomerStore::exists(t, "C1"));
    // Quote-laden text is taken as a literal id and finds nothing.
    EXPECT_FALSE(CustomerStore::exists(t, "C1' or '1'='1"));
    EXPECT_TRUE(CustomerStore::isCustomerOf(t, "C1", "张三"));
    // Trailing blanks of the stored salesman are ignored, but a prefix of the name does not match.
    EXPECT_FALSE(CustomerStore::isCustomerOf(t, "C1", "张"));
}

} // namespace
