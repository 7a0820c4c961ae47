// The process tab over 20,000 tracking rows of 2,000 orders (a tenth of them stopped): the open
// lines of 电镀 loaded into the grid, and the production summary over 500 plan keys of 8 processes
// written as its page; each against the bare fetch of the same statement through platform/db.
// Run: build/bench/bench_processgrid (QT_QPA_PLATFORM=offscreen)
#include <QComboBox>
#include <QDate>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestSql.h"
#include "Transaction.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/common/TabPage.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/processtab/ProcessTabPage.h"
#include "ordermgr/processtab/ProcessTabStore.h"

using namespace ordermgr;

namespace {

// With ten tracked lines an order, the full size gives the 20,000 tracking rows the labels name.
const int Orders = benchratio::sized(2000, 20);
constexpr int LinesPerOrder = 10;
const int Keys = benchratio::sized(500, 10);
// The process names serve three purposes: the rows of gxsdtable, the columns of the summary, and
// the factor in the bare fetch's expected row count.
const QStringList Processes = {"开料", "抛光", "电镀", "二次电镀", "滴油", "组装", "检验", "包装"};

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    std::printf("making %d orders of %d tracked lines and %d plan keys of %d processes...\n", Orders,
                LinesPerOrder, Keys, int(Processes.size()));
    std::fflush(stdout);
    // Written first, since the plan-key block below copies its process names from gxsdtable.
    for (const QString& process : Processes)
        testsql::exec(data.IBTransaction3, "insert into gxsdtable(gxm) values(:g)", {{"g", process}});
    // Every tenth order (i mod 10 = 0) is stopped. A line's finished, current and skipped
    // processes vary with j mod 4, j mod 3 and j mod 7: for example, j = 0 finishes 开料;抛光;电镀; and
    // skips 电镀;.
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare id varchar(30); begin "
            "while (i < %1) do begin id = 'D' || lpad(i, 6, '0'); "
            "insert into ordertable(odid, cstid, oddqzt) values(:id, 'C1', iif(mod(:i, 10) = 0, '停止', "
            "'电镀生产中')); j = 0; while (j < %2) do begin "
            "insert into m_gongxu(ddid, cpid, kssj, scbyq, wcgx, dqgx, tg_gongxu) values(:id, 'P' || :j, "
            "dateadd(-mod(:i * 10 + :j, 20000) minute to current_timestamp), '要求', "
            "iif(mod(:j, 4) = 0, '开料;抛光;电镀;', iif(mod(:j, 4) = 1, '开料;二次电镀;', '开料;')), "
            "iif(mod(:j, 3) = 0, '抛光;', ''), iif(mod(:j, 7) = 0, '电镀;', '')); "
            "j = j + 1; end i = i + 1; end end")
            .arg(Orders)
            .arg(LinesPerOrder));
    // Gives each key, such as D000003:P1, one row for each process that does not start with '$'
    // (here all eight, so 500 × 8 rows). Each row is dated within the last 20 days.
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into ddcpgxtable(ddcph, gxm, csd, hgs, xxrq) select 'D' || lpad(:i, 6, '0') || "
            "':P1', gxm, 100, 95, current_date - mod(:i, 20) from gxsdtable where gxm not starting "
            "with '$'; i = i + 1; end end")
            .arg(Keys));
    data.IBTransaction3.commitRetaining();
    // The manager's rights text must allow the process tab; if the user cannot be added or cannot
    // log in, the run stops.
    if (!UserTable(data.IBTransaction3)
             .addUser("boss", "pw", QStringLiteral("工序管理;全部工序;$结帐;!!!!!!!!!!!!工序管理;!!")) ||
        !data.CheckLogin("boss", "pw"))
        qFatal("no manager to log in");

    std::unique_ptr<OrderMainWindow> form(OrderMainWindow::create(data, {}));
    ProcessTabPage* page = installTabPage<ProcessTabPage>(*form);
    // Page showing is enabled before pageShown is called, so the page loads as it would when shown
    // in the window.
    form->setPageShowEnabled(true);
    page->pageShown();
    const int plating = page->findChild<QComboBox*>("ComboBox1")->findText("电镀");
    page->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(plating);
    // Holds the parameters of the open-lines statement: the stopped state, plus the done and
    // skipped pattern for 电镀. The page reads the same rows for the chosen process.
    const QVariantMap openParams{{"stopped", "停止"}, {"done", ";电镀;"}, {"skipped", ";电镀;"}};
    // Counted once by the bare fetch before timing; this count is the grid's expected number of
    // lines.
    const long open = ordersbench::bareRows(data, ProcessTabStore::openLinesSql(true, false), openParams);
    const double gridRatio = benchratio::compare(
        "the open lines of 电镀 over 20,000 tracking rows of 2,000 orders",
        [&] {
            page->processChosen();
            // The grid must end exactly at row open, with that row filled in column 1 and the next
            // one empty, or the page listed a different number of lines.
            if (page->findChild<grid::StringGrid*>("StringGrid5")->cell(1, int(open)).isEmpty() ||
                !page->findChild<grid::StringGrid*>("StringGrid5")->cell(1, int(open) + 1).isEmpty())
                qFatal("the grid does not hold the %ld open lines", open);
        },
        [&] {
            if (ordersbench::bareRows(data, ProcessTabStore::openLinesSql(true, false), openParams) != open)
                qFatal("bare fetch failed");
        },
        "bench_processgrid open", 5);
    std::printf("open lines %ld, ratio %.2f\n", open, gridRatio);

    ProcessTabStore store(data.IBTransaction3, data.orderBook());
    const QDate to = QDate::currentDate();
    // A 30-day range, which covers every plan row written above, since they are dated at most 20
    // days back.
    const QDate from = to.addDays(-30);
    const double summaryRatio = benchratio::compare(
        "the production summary over 500 keys of 8 processes",
        [&] {
            const QList<ProcessTabStore::SummaryLine> lines = store.summary(from, to, Processes);
            // One summary line per key, and a written page of at least 100 characters a key, show
            // that both the read and the formatting ran.
            if (lines.size() != Keys ||
                ProcessTabStore::summaryPage("a", "b", Processes, lines).size() < Keys * 100)
                qFatal("the summary holds %d keys", int(lines.size()));
        },
        [&] {
            // The bare fetch returns one row per key and process: 500 × 8 = 4,000 at full size.
            if (ordersbench::bareRows(data, ProcessTabStore::summarySql(), {{"from", from}, {"to", to}}) !=
                Keys * Processes.size())
                qFatal("bare fetch failed");
        },
        "bench_processgrid summary", 5);
    std::printf("summary ratio %.2f\n", summaryRatio);
    return 0;
}
