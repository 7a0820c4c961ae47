/*
 * Drives the products page by keys as an administrator: F2 fills the code field, Ctrl+S saves, and
 * the saved name is read back from the database.
 */
#include "JourneyFixture.h"

namespace {

using ProductsJourney = JourneyTest;

TEST_F(ProductsJourney, AdministratorMakesAProductByKeys) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    const QString code = find<QLineEdit>("Edit69")->text().trimmed();
    ASSERT_FALSE(code.isEmpty());
    typeInto("Edit70", QStringLiteral("蝴蝶发夹"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The save must not end in the notice that refuses it for rights or a lock.
    EXPECT_NE(lastNotice(), QStringLiteral("您没有此权限或资料已锁定！该操作被取消。"));
    EXPECT_EQ(value("select mingc from bombiao where cpbh='" + code + "'").toString().trimmed(),
              QStringLiteral("蝴蝶发夹"));
}

} // namespace
