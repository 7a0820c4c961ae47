#include "JourneyFixture.h"

#include <QTabBar>

#include "ordermgr/common/TabPage.h"
#include "ordermgr/customers/CustomersPage.h"
#include "ordermgr/orderentry/OrderEntryPage.h"
#include "ordermgr/orderstatus/OrderStatusPage.h"
#include "ordermgr/piecerate/PieceRatePage.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/transfer/TransferPage.h"

namespace {

// The login makes only the page it shows. A tab's page is made when the user first shows it, on
// the screen at once, together with the pages whose bus receivers answer while it shows.
TEST_F(OrderJourneyTest, PagesAreMadeWhenFirstShown) {
    ASSERT_EQ(form->activePageIndex(), OrderMainWindow::CustomersPage);
    ASSERT_TRUE(tabPageOf<CustomersPage>(*form));
    EXPECT_TRUE(tabPageOf<CustomersPage>(*form)->isVisible());
    EXPECT_FALSE(tabPageOf<OrderEntryPage>(*form));
    EXPECT_FALSE(tabPageOf<TransferPage>(*form));
    EXPECT_FALSE(tabPageOf<ProcessTabPage>(*form));
    EXPECT_FALSE(tabPageOf<OrderStatusPage>(*form));
    EXPECT_FALSE(tabPageOf<PieceRatePage>(*form));

    QTabBar* tabs = form->pageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(OrderMainWindow::OrderStatusPage).center());
    OrderStatusPage* status = tabPageOf<OrderStatusPage>(*form);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible()) << "made, yet not on the screen before the next pass of the loop";
    EXPECT_EQ(form->currentModule(), 4);
    EXPECT_TRUE(tabPageOf<TransferPage>(*form));
    EXPECT_TRUE(tabPageOf<ProcessTabPage>(*form));
    EXPECT_FALSE(tabPageOf<OrderEntryPage>(*form));

    // Made once: showing the tab again keeps its page.
    clickTab(OrderMainWindow::CustomersPage);
    clickTab(OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(tabPageOf<OrderStatusPage>(*form), status);
    EXPECT_EQ(form->pageSheet(PageHost::OrderStatusPage)->findChildren<OrderStatusPage*>().size(), 1);
}

} // namespace
