// "列配件请购单" over 200 orders of 20 lines, each product with 10 catalogue parts stocked in two
// colours (reading the lines, parts and stock, merging, formatting and writing temp.txt) against
// a bare fetch of the same rows through platform/db: three plain selects, each row taken and
// nothing done with it.
// Run: build/bench/bench_partsneed (QT_QPA_PLATFORM=offscreen)
#include <QFile>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "Recorder.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/partsneed/PartsComparison.h"
#include "ordermgr/partsneed/PartsNeedSheet.h"

using namespace ordermgr;

namespace {

const int Orders = benchratio::sized(200, 5);
const int LinesPerOrder = benchratio::sized(20, 4);
constexpr int PartsPerProduct = 10;
// The lines take every product four times, the products every part five times.
const int Products = benchratio::sized(1000, 20);
const int Parts = benchratio::sized(2000, 40);

QString orderCode(int order) {
    return QStringLiteral("B%1").arg(order, 4, 10, QChar('0'));
}
QString productCode(int product) {
    return QStringLiteral("AB%1").arg(product, 6, 10, QChar('0'));
}
QString partCode(int part) {
    return QStringLiteral("J%1").arg(part, 6, 10, QChar('0'));
}

void fill(OrderDataModule& data) {
    db::Transaction& transaction = data.IBTransaction3;
    // The catalogue's products and the parts master hold what the lines and bills name.
    db::Statement product(transaction, "insert into bombiao(id, cpbh) values(:id, :c)");
    for (int p = 0; p < Products; ++p) {
        product.setParam("id", p + 1);
        product.setParam("c", productCode(p));
        product.execute();
    }
    db::Statement master(transaction, "insert into ljxinxib(ljbh) values(:p)");
    for (int p = 0; p < Parts; ++p) {
        master.setParam("p", partCode(p));
        master.execute();
    }
    db::Statement part(transaction,
                       "insert into pjyyb(id, cpbh, pjbh, shul, danwei) values(1, :c, :p, :n, 'PC')");
    for (int product = 0; product < Products; ++product)
        for (int i = 0; i < PartsPerProduct; ++i) {
            part.setParam("c", productCode(product));
            part.setParam("p", partCode((product + i * (Products / 5)) % Parts));
            part.setParam("n", 1 + i % 3);
            part.execute();
        }
    db::Statement stock(transaction, "insert into ljckb(pjbh, blgdd, shul) values(:p, :c, :n)");
    for (int p = 0; p < Parts; ++p)
        for (const char* colour : {"", "金色"}) {
            stock.setParam("p", partCode(p));
            stock.setParam("c", QString::fromUtf8(colour));
            stock.setParam("n", 10 + p % 50);
            stock.execute();
        }
    db::Statement header(transaction,
                         "insert into ordertable(odid, cstid, oddqzt) values(:id, 'C1', '已转单')");
    db::Statement line(transaction, "insert into orderdtltable(id, cpid, cpmc, kuozhan9, cpms, kuozhan6) "
                                    "values(:id, :c, :n, 5, :m, :k)");
    for (int order = 0; order < Orders; ++order) {
        header.setParam("id", orderCode(order));
        header.execute();
        for (int i = 0; i < LinesPerOrder; ++i) {
            line.setParam("id", orderCode(order));
            line.setParam("c", productCode((order * LinesPerOrder + i) % Products));
            line.setParam("n", 100 + i);
            line.setParam("m", QStringLiteral("描述 %1\r\n第二行").arg(i));
            line.setParam("k", i + 1);
            line.execute();
        }
    }
    transaction.commitRetaining();
}

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    fill(data);
    ui::Recorder recorder; // temp.txt is written, not opened

    QStringList orders;
    for (int order = 0; order < Orders; ++order)
        orders << orderCode(order);

    // The office holds these orders alone, so the plain selects give the rows the comparison reads.
    db::Statement lines(data.IBTransaction3, "select ID, CPID, CPMC, KUOZHAN9, CPMS from ORDERDTLTABLE");
    db::Statement parts(data.IBTransaction3, "select cpbh, PJBH, SHUL, DANWEI from pjyyb");
    db::Statement stock(data.IBTransaction3, "select pjbh, sum(shul) from ljckb group by pjbh");
    long bareRows = -1;
    const auto bare = [&] {
        long rows = 0;
        for (db::Statement* statement : {&lines, &parts, &stock}) {
            statement->execute();
            while (statement->next())
                rows += statement->takeRow().size() > 0;
            statement->close();
        }
        data.IBTransaction3.commitRetaining();
        bareRows = rows;
    };
    bare();
    {
        PartsNeedStore store(data.IBTransaction3);
        // Where the time goes, once: the reads, the merged rows, the file's lines.
        PartsNeedInput input;
        QList<ComparisonRow> rows;
        const double readMs = benchratio::timeMs([&] { input = store.read(orders, PartsSource::Catalogue); });
        const double rowsMs = benchratio::timeMs(
            [&] { rows = partscomparison::rows(orders, input, PartsSource::Catalogue, true); });
        const double linesMs = benchratio::timeMs([&] { partscomparison::lines(orders, rows); });
        std::printf("once: reads %.1f ms, rows %.1f ms, lines %.1f ms\n", readMs, rowsMs, linesMs);
        long read = 0;
        for (const auto& list : input.lines)
            read += list.size();
        for (const auto& list : input.parts)
            read += list.size();
        read += input.stock.size();
        std::printf("rows: %ld read by the comparison, %ld by the bare fetch\n", read, bareRows);
        if (read != bareRows)
            qFatal("the two read different rows");
    }

    PartsNeedSheet sheet(data);
    benchratio::compare(
        "compare 200 orders x 20 lines x 10 parts",
        [&] {
            if (!sheet.OrderStockComparison(orders, PartsSource::Catalogue, true))
                qFatal("no comparison written");
        },
        bare, "bench_partsneed comparison", 7);
    std::printf("temp.txt: %lld bytes\n", QFile(PartsNeedSheet::outputPath()).size());
    return 0;
}
