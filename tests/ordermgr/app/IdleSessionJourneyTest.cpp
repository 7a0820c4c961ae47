#include "JourneyFixture.h"

#include <QAbstractButton>

#include "CellTyping.h"
#include "HeldTransactions.h"
#include "StringGrid.h"

namespace {

// The program logged in and idle after a save keeps no transaction that the engine counts as
// active: another workstation's hundreds of commits move the oldest active transaction along.
TEST_F(OrderJourneyTest, IdleAfterASaveHoldsNoTransactionBack) {
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);
    auto* cells = form->pageSheet(PageHost::CustomersPage)->findChild<grid::StringGrid*>("StringGrid1");
    ASSERT_TRUE(cells);
    program->messenger()->hide();
    const auto click = [&](const char* name) {
        auto* button = form->pageSheet(PageHost::CustomersPage)->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    };
    click("SpeedButton1");
    QApplication::setActiveWindow(form);
    form->activateWindow();
    settle();
    typeIntoCell(cells, 1, 1, "IDLE1");
    typeIntoCell(cells, 1, 2, "Idle Client");
    responder.onMessage("保存成功！", ui::Button::Ok);
    click("SpeedButton3");
    ASSERT_TRUE(responder.wasShown("保存成功！"));
    // The other tabs read their lists as they are shown.
    visitEveryPage();
    settle();

    EXPECT_LE(heldtransactions::oldestActiveBehindAfter(mainDatabase(), 300), 5);
    EXPECT_EQ(stored("select cstnane from customertable where cstid = 'IDLE1'").toString(), "Idle Client");
}

} // namespace
