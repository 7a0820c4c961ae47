// The receipt details of one period ("入库－按时间列明细") over 100,000 receipt records, against a
// bare loop that runs the same query on one statement and writes the same cells, formatted and
// escaped alike, into the same lines.
// Run: build/bench/bench_records [--ratio]
#include <benchmark/benchmark.h>

#include "../support/BenchRatio.h"
#include "../support/WidgetBench.h"
#include "Attachment.h"
#include "DisplayFormat.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/records/PeriodReports.h"
#include "picture/records/ReportPage.h"

using namespace picture;

namespace {

// Every record is dated First.addDays(i % 90), that is 1 January to 31 March, so all of them fall
// inside First..Last and every record becomes one line.
const int Records = benchratio::sized(100000, 500);
const QDate First(2026, 1, 1), Last(2026, 3, 31);

struct Fixture {
    TestOffice office;
    db::Attachment database;

    Fixture() {
        database.open(office.mainParams());
        db::Transaction transaction(database);
        db::Statement insert(transaction,
                             "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,rkbz) "
                             "values(:dh,:code,'扣子 <小>',:day,:q,'个',:price,:total,'张三','G01',:remark)");
        // Five consecutive records share a receipt number (i / 5). Every 50th record has negative
        // quantity and total and is drawn as a red return. Every 7th record, i = 0 included, has
        // an empty remark. For i = 50: quantity 1 + 10 = 11, price 0.25 + 5 = 5.25, total -57.75.
        for (int i = 0; i < Records; ++i) {
            const double quantity = 1 + i % 40, price = 0.25 + i % 9;
            insert.setParam("dh", QStringLiteral("R%1").arg(i / 5, 8, 10, QLatin1Char('0')));
            insert.setParam("code", QStringLiteral("P%1").arg(i % 3000));
            insert.setParam("day", First.addDays(i % 90));
            insert.setParam("q", i % 50 == 0 ? -quantity : quantity);
            insert.setParam("price", price);
            insert.setParam("total", (i % 50 == 0 ? -quantity : quantity) * price);
            insert.setParam("remark", i % 7 ? QStringLiteral("备注 %1").arg(i) : QString());
            insert.execute();
        }
        transaction.commit();
    }
};

// The side being measured: the page's own line builder over the same period, inside its own
// read-only transaction.
QStringList subject(Fixture& f) {
    db::Transaction transaction(f.database, db::Transaction::Mode::ReadOnly);
    QStringList lines =
        periodreports::pageLines(transaction, {periodreports::List::ReceiptDetails, First, Last});
    transaction.commit();
    return lines;
}

// The least the list can cost: the query, each row's cells formatted and escaped, one line each.
QStringList bareLoop(Fixture& f) {
    using reportpage::html;
    db::Transaction transaction(f.database, db::Transaction::Mode::ReadOnly);
    QStringList lines;
    // Five header lines here and four footer lines after the table, nine in all; this is the "+ 9"
    // that main checks.
    lines << "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">"
          << "<h1 align= center>入库明细</h1>"
          << "<h5 align= centr>入库在时段" + displayformat::formatDate(First) + " 到 " +
                 displayformat::formatDate(Last) + "之间的清单</h5>"
          << "<table align=center border>"
          << "<tr><th>日期</th><th>单号</th><th>配件编号</th><th>配件名</th><th>数量</th><th>单位</"
             "th><th>单价</th><th>"
             "小计</th><th>入库人</th><th>摘要</th>";
    // The page's own SQL, so both sides fetch the same rows. Cells are read by their index in that
    // statement and written in the table's column order: 1, 0, 7, 8, 2, 3, 4, 5, 6, 9.
    db::Statement s(transaction, periodreports::sqlOf(periodreports::List::ReceiptDetails));
    s.setParam("kh1", First);
    s.setParam("kh2", Last);
    s.execute();
    double sum = 0;
    while (s.next()) {
        // The amount feeds both the running total in the footer and the choice of row style, so it
        // is converted once.
        const double amount = s.value(5).toDouble();
        sum += amount;
        lines << "<tr><td>" + displayformat::formatDate(s.value(1).toDate()) + "</td><td>" +
                     html(s.value(0).toString()) + "</td><td>" + html(s.value(7).toString()) + "</td><td>" +
                     html(s.value(8).toString()) + "</td><td>" +
                     displayformat::formatNumber(s.value(2).toDouble(), "0.##") + "</td><td>" +
                     html(s.value(3).toString()) + "</td><td>" +
                     displayformat::formatNumber(s.value(4).toDouble(), "0.####") + "</td><td>" +
                     displayformat::formatNumber(amount, "0.##") + "</td><td>" + html(s.value(6).toString()) +
                     (amount < 0
                          ? "</td><td><font color=red> 退货 " + html(s.value(9).toString()) + "</font></td>"
                          : "</td><td> " + html(s.value(9).toString()) + " </td>");
    }
    // The statement is closed before the commit that ends its transaction.
    s.close();
    transaction.commit();
    lines << "</table>"
          << "<h4 align= right><font color=Blue>总金额：" + displayformat::formatNumber(sum, "#,##0.00") +
                 "元      </font></h4>"
          << "<hr noshade>"
          << "<h5 align= center><font color=Blue>清单到此结束。</font></h5>";
    return lines;
}

void BM_ReceiptDetails(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        benchmark::DoNotOptimize(subject(f));
    // Items are records, so both benchmarks report records per second and can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_ReceiptDetails)->Unit(benchmark::kMillisecond);

void BM_BareLoop(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLoop(f));
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv, [] {
        Fixture& f = widgetbench::sharedFixture<Fixture>();
        const QStringList page = subject(f);
        // The ratio only means something if both sides produce the very same lines, so main
        // compares them line by line before timing.
        if (page != bareLoop(f) || page.size() != Records + 9)
            qFatal("the bare loop does not make the lines the list makes");
        benchratio::compare(
            "入库－按时间列明细, 100,000 records", [&] { subject(f); }, [&] { bareLoop(f); },
            "bench_records list");
        return 0;
    });
}
