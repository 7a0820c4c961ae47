// "显示全部订单 (全部)" over 50,000 orders of 10 lines each: the order list filled (the one query
// with its line counts, the rows into the list's model under its view, the first order's header
// shown) against the least the database work can cost: a bare fetch of the same query through the
// client API.
// Run: build/bench/bench_orderlist (QT_QPA_PLATFORM=offscreen)
#include <QTreeView>
#include <cstdio>

#include "../support/BareFetch.h"
#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "BoxPrompts.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"
#include "ordermgr/orderentry/OrderListModel.h"

using namespace ordermgr;

namespace {

const int Orders = benchratio::sized(50000, 200);

const char* const ListSql =
    "select ordertable.*,(select count(INTID) from ORDERDTLTABLE where id=ordertable.odid) as j_s from "
    "ordertable order by ODZDRQ DESC";

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    std::printf("making %d orders of 10 lines...\n", Orders);
    std::fflush(stdout);
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare id varchar(30); begin "
            "while (i < %1) do begin id = 'D' || lpad(i, 6, '0'); "
            "insert into ordertable(odid, cstid, cstnane, odywy, odzdrq, odjhrq, odqr, oddqzt, odbdjy, "
            "odhblx, BODID) values(:id, 'C' || mod(:i, 300), '客户名称', 'y' || mod(:i, 20), "
            "dateadd(-mod(:i, 1500) day to date '2026-12-01'), date '2027-01-01', "
            "iif(mod(:i, 3) = 0, '客户确认', '未确认'), iif(mod(:i, 2) = 0, '生产中', ''), '1234.50', 'USD', "
            "''); "
            "j = 0; while (j < 10) do begin "
            "insert into orderdtltable(id, cpid, cpmc, cpdj, cpxj) values(:id, 'P' || :j, 2, 1.5, 3); "
            "j = j + 1; end i = i + 1; end end")
            .arg(Orders));
    data.IBTransaction3.commitRetaining();
    if (!UserTable(data.IBTransaction3)
             .addUser("boss", "pw", QStringLiteral("订单录入;!!!!!!!!!!!!订单录入;!!")) ||
        !data.CheckLogin("boss", "pw"))
        qFatal("no manager to log in");

    userprompts::BoxPrompts prompts;
    OrderHeaderSheet sheet(data, prompts);
    QTreeView view;
    view.setModel(&sheet.list());
    const double ratio = benchratio::compare(
        "显示全部订单 (全部) over 50,000 orders of 10 lines",
        [&] {
            sheet.showOrders(OrderListFilter::All);
            if (sheet.list().rowCount() != Orders)
                qFatal("listed %d orders", sheet.list().rowCount());
        },
        [&] {
            if (barefetch::rows(data.IBDatabase3ord, ListSql) != Orders)
                qFatal("bare fetch failed");
        },
        "bench_orderlist list", 5);
    std::printf("ratio %.2f\n", ratio);
    view.setModel(nullptr);
    return 0;
}
