// Opening and saving an order of 500 lines in the order editor (its lines loaded onto the grid's
// cells with the merges of every line; every line changed and written back in place) against the
// least the database work can cost through platform/db: a bare fetch of the same rows, and a bare
// insert of the same rows in one transaction.
// Run: build/bench/bench_ordereditor (QT_QPA_PLATFORM=offscreen)
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "Statement.h"
#include "StringGridModel.h"
#include "Transaction.h"
#include "ordermgr/editor/OrderEditorSheet.h"
#include "ordermgr/editor/OrderLineStore.h"

using namespace ordermgr;

namespace {

const int Lines = benchratio::sized(500, 20);

QString code(int line) {
    return QStringLiteral("AB%1").arg(line, 6, 10, QChar('0'));
}

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    {
        // A save writes the lines of an order whose header is stored.
        ordersbench::addOrderHeader(data, "B500");
        ordersbench::addOrderLines(data, "B500", Lines, code, QStringLiteral("描述 %1，带一点中文"));
        data.IBTransaction3.commitRetaining();
    }

    grid::StringGridModel cells;
    OrderLineStore store(data.IBTransaction3);
    OrderEditorSheet sheet(cells, store, EditorColumns{});
    sheet.setRights({true, true, true});
    sheet.setEditable(true);
    sheet.SetOrderId("B500");

    db::Statement fetch(data.IBTransaction3,
                        "select ID, CPID, CPID2, CPMC, CPDW, CPDJ, CPMS, CPKHID, CPFZID from orderdtltable "
                        "where id = 'B500' order by KUOZHAN6");
    const double openRatio = benchratio::compare(
        "open an order of 500 lines", [&] { sheet.LoadOrderLines(); },
        [&] {
            fetch.execute();
            int rows = 0;
            while (fetch.next())
                rows += fetch.takeRow().size() > 0;
            fetch.close();
            if (rows != Lines)
                qFatal("fetched %d rows", rows);
        },
        "bench_ordereditor open", 7);

    int round = 0;
    db::Statement remove(data.IBTransaction3, "delete from orderdtltable where id = 'BARE'");
    db::Statement insert(
        data.IBTransaction3,
        "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, cpxj, cpct, cpsh, cpms, CPKHID, "
        "CPFZID, KUOZHAN6) values('BARE', :c, 'GP', :q, 'Pc', 1.5, :x, 0, 0, :m, '', '', :k)");
    const double saveRatio = benchratio::compare(
        "save an order of 500 changed lines",
        [&] {
            // Every line changed, as a bulk change of the quantities leaves it.
            ++round;
            for (int line = 1; line <= Lines; ++line) {
                const int row = OrderEditorSheet::firstRowOfLine(line);
                sheet.MarkLineChanged(row);
                cells.setCell(4, row, QString::number(2 + round));
            }
            sheet.SaveOrderLines();
        },
        [&] {
            data.IBTransaction3.run([&] {
                remove.execute();
                for (int line = 0; line < Lines; ++line) {
                    insert.setParam("c", code(line));
                    insert.setParam("q", 2 + round);
                    insert.setParam("x", (2 + round) * 1.5);
                    insert.setParam("m", QStringLiteral("描述 %1，带一点中文").arg(line));
                    insert.setParam("k", line * 5 + 1);
                    insert.execute();
                }
            });
        },
        "bench_ordereditor save", 7);
    // What the last save wrote: every line, with the quantity of the last round.
    db::Statement saved(data.IBTransaction3,
                        "select count(*), min(cpmc), max(cpmc) from orderdtltable where id = 'B500'");
    saved.execute();
    if (!saved.next() || saved.value(0).toInt() != Lines || saved.value(1).toInt() != 2 + round ||
        saved.value(2).toInt() != 2 + round)
        qFatal("the save left %d lines of quantity %d to %d, not %d of %d", saved.value(0).toInt(),
               saved.value(1).toInt(), saved.value(2).toInt(), Lines, 2 + round);
    saved.close();
    data.IBTransaction3.commitRetaining();
    std::printf("ratios: open %.2f, save %.2f\n", openRatio, saveRatio);
    return 0;
}
