// The tab 生产消息 over 100,000 messages: "显示全部消息" lists them all, newest first, against the
// bare fetch of the same rows through platform/db.
// Run: build/bench/bench_prodmsg (QT_QPA_PLATFORM=offscreen)
#include <QListView>
#include <QPixmap>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/prodmsg/ProductionMessagesPage.h"

using namespace ordermgr;

namespace {

// Count of messages the block below inserts; both timed sides check their row count against it, so
// the insert, the list and the select must all agree on it.
const int Messages = benchratio::sized(100000, 500);

// Every row fetched as the client leaves it, nothing converted.
long bareRows(OrderDataModule& data) {
    return ordersbench::bareRows(
        data, "select SCID,SCT,SCDDH,SCGX,SCCP,SCFHR,SCI from scinfo order by SCT desc, SCID desc");
}

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    std::printf("making %d production messages...\n", Messages);
    std::fflush(stdout);
    // Row i is stamped i seconds before now, so i = 0 is the newest and heads the list, matching
    // "order by SCT desc". SCDDH repeats every 3000 rows, SCGX is '电镀' on every third row and
    // empty otherwise, and every row names 'boss' as SCFHR.
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into scinfo(SCT, SCDDH, SCGX, SCCP, SCFHR, SCI) values("
                       "dateadd(-:i second to current_timestamp), 'D' || lpad(mod(:i, 3000), 6, '0'), "
                       "iif(mod(:i, 3) = 0, '电镀', ''), 'P' || mod(:i, 500), 'boss', "
                       "'第' || :i || '条消息，请注意交货时间'); i = i + 1; end end")
            .arg(Messages));
    // Commits the messages while keeping IBTransaction3 open, so the login, the page and the bare
    // select all see them.
    data.IBTransaction3.commitRetaining();
    // The window is only created after a login; if adding the user or logging in fails, the run
    // stops here.
    if (!UserTable(data.IBTransaction3)
             .addUser("boss", "pw", QStringLiteral("生产消息;!!!!!!!!!!!!生产消息;!!")) ||
        !data.CheckLogin("boss", "pw"))
        qFatal("no user to log in");

    // The page is installed, enabled and shown once before timing, so the timed side measures only
    // "显示全部消息" and the paint that follows it.
    std::unique_ptr<OrderMainWindow> form(OrderMainWindow::create(data, {}));
    ProductionMessagesPage* page = installTabPage<ProductionMessagesPage>(*form);
    form->setPageShowEnabled(true);
    page->pageShown();
    form->resize(1200, 800);
    const double ratio = benchratio::compare(
        "显示全部消息 over 100,000 messages",
        [&] {
            page->showAllMessages();
            // A short list would make the ratio meaningless, so any count other than Messages ends
            // the run.
            if (page->findChild<QListView*>("ListBox2")->model()->rowCount() != Messages)
                qFatal("the list holds %d lines",
                       page->findChild<QListView*>("ListBox2")->model()->rowCount());
            // The lines a user sees are made as the list is painted.
            page->findChild<QListView*>("ListBox2")->viewport()->grab();
        },
        [&] {
            if (bareRows(data) != Messages)
                qFatal("bare fetch failed");
        },
        "bench_prodmsg list", 5);
    // The ratio returned by compare, printed after its own report.
    std::printf("ratio %.2f\n", ratio);
    return 0;
}
