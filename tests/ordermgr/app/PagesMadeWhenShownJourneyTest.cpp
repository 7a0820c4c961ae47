#include "JourneyFixture.h"

#include <QTabBar>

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
    ASSERT_TRUE(CustomersPage::of(*form));
    EXPECT_TRUE(CustomersPage::of(*form)->isVisible());
    EXPECT_FALSE(OrderEntryPage::of(*form));
    EXPECT_FALSE(TransferPage::of(*form));
    EXPECT_FALSE(ProcessTabPage::of(*form));
    EXPECT_FALSE(OrderStatusPage::of(*form));
    EXPECT_FALSE(PieceRatePage::of(*form));

    QTabBar* tabs = form->pageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(OrderMainWindow::OrderStatusPage).center());
    OrderStatusPage* status = OrderStatusPage::of(*form);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible()) << "made, yet not on the screen before the next pass of the loop";
    EXPECT_EQ(form->currentModule(), 4);
    EXPECT_TRUE(TransferPage::of(*form));
    EXPECT_TRUE(ProcessTabPage::of(*form));
    EXPECT_FALSE(OrderEntryPage::of(*form));

    // Made once: showing the tab again keeps its page.
    clickTab(OrderMainWindow::CustomersPage);
    clickTab(OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(OrderStatusPage::of(*form), status);
    EXPECT_EQ(form->pageSheet(PageHost::OrderStatusPage)->findChildren<OrderStatusPage*>().size(), 1);
}

} // namespace
