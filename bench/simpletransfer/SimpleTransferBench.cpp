// The simplified transfer window over 40 orders of 50 lines (half of each order's products shared
// with the other orders, stocked by colour): the lines and their stock loaded, merged, compacted
// and worked out into the grid, against the bare fetch of the same statement for each order
// through platform/db.
// Run: build/bench/bench_simpletransfer (QT_QPA_PLATFORM=offscreen)
#include <QSlider>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "Statement.h"
#include "StringGrid.h"
#include "Transaction.h"
#include "ordermgr/transfer/SimpleTransferDialog.h"
#include "ordermgr/transfer/SimpleTransferStore.h"

using namespace ordermgr;

namespace {

const int Orders = benchratio::sized(40, 4);
constexpr int LinesPerOrder = 50;
constexpr int Shared = LinesPerOrder / 2;

// Every row of the statement for each order, fetched as the client leaves it, nothing converted.
long bareRows(OrderDataModule& data, const QStringList& orders) {
    // Prepared once and rebound for each order, so only execution and fetching are counted.
    db::Statement statement(data.IBTransaction3, SimpleTransferStore::linesSql(true));
    long rows = 0;
    for (const QString& order : orders) {
        statement.setParam(QStringLiteral("id"), order);
        rows += ordersbench::fetchAll(statement);
    }
    // Ends the read while keeping IBTransaction3 usable for the next round.
    data.IBTransaction3.commitRetaining();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    std::printf("making %d orders of %d lines...\n", Orders, LinesPerOrder);
    std::fflush(stdout);
    // Order i is 'S' plus i padded to four digits; even orders are 红 and odd ones 蓝. Only the
    // shared products get an info row and two stock rows, 红 and 蓝, so their stock is looked up by
    // colour.
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare id varchar(30); "
            "declare cp varchar(18); begin "
            "while (i < %1) do begin id = 'S' || lpad(i, 4, '0'); "
            "insert into ordertable(odid, cstid, cstnane, odzdrq, odjhrq) values(:id, 'C1', '客户', "
            "current_date, "
            "current_date); j = 0; while (j < %2) do begin "
            "cp = iif(j < %3, 'SH' || lpad(j, 4, '0'), 'OW' || :id || '-' || j); "
            "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw) values(:id, :cp, iif(mod(:i, 2) = 0, "
            "'红', "
            "'蓝'), 10 + :j, 'PC'); j = j + 1; end i = i + 1; end "
            "j = 0; while (j < %3) do begin cp = 'SH' || lpad(j, 4, '0'); "
            "insert into ljxinxib(ljbh, suxt) values(:cp, 'M' || :j); "
            "insert into ljckb(pjbh, blgdd, shul, mpshul) values(:cp, '红', 5, 7); "
            "insert into ljckb(pjbh, blgdd, shul, mpshul) values(:cp, '蓝', 3, 2); j = j + 1; end end")
            .arg(Orders)
            .arg(LinesPerOrder)
            .arg(Shared));
    data.IBTransaction3.commitRetaining();

    QString list;
    QStringList orders;
    for (int i = 0; i < Orders; ++i) {
        // Built with the same four-digit padding as lpad(i, 4, '0'), so the ids match the stored
        // orders.
        orders << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
        list += orders.last() + ';';
    }
    // Each shared product merges into one row, so 40 orders give 25 + 40 × 25 = 1025 rows from
    // 2000 lines.
    const int expectedRows = Shared + Orders * (LinesPerOrder - Shared);
    SimpleTransferDialog window(data);
    const grid::StringGrid& lines = *window.findChild<grid::StringGrid*>("StringGrid1");
    const double ratio = benchratio::compare(
        "40 orders of 50 lines loaded, merged and compacted into the simplified transfer window",
        [&] {
            window.setOrderList(list, true);
            window.loadOrders();
            // The grid has one caption row on top, hence + 1, and its column 1 caption must read
            // 合并; otherwise the run stops.
            if (lines.rowCount() != expectedRows + 1 || lines.cell(0, 1) != QStringLiteral("合并"))
                qFatal("the grid holds %d rows", lines.rowCount() - 1);
        },
        [&] {
            // The bare side fetches every line unmerged: 40 × 50 = 2000 rows.
            if (bareRows(data, orders) != Orders * LinesPerOrder)
                qFatal("bare fetch failed");
        },
        "bench_simpletransfer transfer", 5);
    // Prints both counts so the merge can be checked against the lines that were fetched.
    std::printf("rows %d of %d lines, ratio %.2f\n", expectedRows, Orders * LinesPerOrder, ratio);
    return 0;
}
