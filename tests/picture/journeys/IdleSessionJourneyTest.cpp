#include "HeldTransactions.h"
#include "JourneyFixture.h"

namespace {

// The program logged in and idle after a save keeps no transaction that the engine counts as
// active: another workstation's hundreds of commits move the oldest active transaction along.
TEST_F(JourneyTest, IdleAfterASaveHoldsNoTransactionBack) {
    logInAsAdministrator();
    showPage(QStringLiteral("供应商信息"));
    focus("Edit89");
    press(QKeySequence(Qt::Key_F2));
    typeInto("Edit89", QStringLiteral("G-IDLE"));
    typeInto("Edit91", QStringLiteral("闲置饰品"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(lastNotice(), QStringLiteral("保存成功！"));
    showPage(QStringLiteral("产品资料"));

    EXPECT_LE(heldtransactions::oldestActiveBehindAfter(officeDatabase(QStringLiteral("data")), 300), 5);
    EXPECT_EQ(value("select gysgsm from gysbiao where gysbn='G-IDLE'").toString().trimmed(),
              QStringLiteral("闲置饰品"));
}

} // namespace
