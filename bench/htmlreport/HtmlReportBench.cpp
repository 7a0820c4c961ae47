// A 2,000-line order through the report window's kind 2 (ten placeholders and a picture per
// line, the pictures cached) against a bare loop that runs the same two queries on the same
// statements and concatenates the same values, escaped and formatted alike, into the same HTML.
// Run: build/bench/bench_htmlreport [--ratio]
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "../support/BenchRatio.h"
#include "../support/WidgetBench.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "InfIni.h"
#include "PictureCache.h"
#include "Statement.h"
#include "TestOffice.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/report/DataModuleTemplateSource.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/report/ReportKinds.h"

using namespace ordermgr;

namespace {

// The number of order lines, and the number of detail rows the fixture inserts.
const int Lines = benchratio::sized(2000, 20);

// Each placeholder here pairs with one piece of bareLoop: plain names go through
// templateValueHtml, $ names through formatNumber with "0.##", % through an integer, & through
// formatDate, and {images} through the picture's cache path. main checks that both give the same
// page.
const char* Template =
    "<html><body><h1>订单 {ODID}</h1><p>{CSTNANE}</p><table border=1>"
    "^<tr><td>{CPID}</td><td>{CPID2}</td><td>{$CPMC}</td><td>{CPDW}</td><td>{$CPDJ}</td><td>{$CPXJ}</td>"
    "<td>{%cpct}</td><td>{CPMS}</td><td>{&ZHFHRQ}</td><td>{kuozhan5}</td><td><img "
    "src=\"{images}\"></td></tr>^"
    "</table></body></html>";

// Builds the test office once. It writes inf.ini naming the two database files and opens them, and
// writes the template encoded as GBK. It inserts one order header, D1, with Lines detail rows, and
// stores one picture for each product code in the cache.
struct Fixture {
    TestOffice office;
    OrderDataModule data;
    QString templatePath;

    Fixture() {
        InfIni::write(office.path("inf.ini"),
                      InfIni::connectionValues(office.path("main.fdb"), "SYSDBA", "masterkey",
                                               office.path("picture.fdb"), "SYSDBA", "masterkey"));
        data.SetExeFolder(office.home());
        // Anything but 1 from OpenDatabases stops the program, printing the connection error.
        if (data.OpenDatabases(3) != 1)
            qFatal("main database: %s", qPrintable(data.lastConnectionError()));
        QDir(office.home()).mkpath("打印模板/中文");
        QDir(office.home()).mkpath("temp");
        write("打印模板/list.txt", "");
        templatePath = office.path("打印模板/中文/订单.htm");
        write("打印模板/中文/订单.htm", QString::fromUtf8(Template));

        db::Statement header(
            data.IBTransaction3,
            "insert into ordertable (odid, cstid, cstnane) values ('D1', 'C1', '客户 <甲>')");
        header.execute();
        db::Statement line(
            data.IBTransaction3,
            "insert into ORDERDTLTABLE (ID, CPID, CPID2, CPMC, CPDW, CPDJ, CPXJ, cpct, CPMS, ZHFHRQ, "
            "kuozhan5) values ('D1', :c, :c2, :n, 'pcs', :p, :x, :ct, :d, :day, 'K')");
        const QByteArray picture(600, 'j');
        for (int i = 0; i < Lines; ++i) {
            // The codes are zero-padded to 11 digits: i = 7 gives CODE00000000007.
            const QString code = QStringLiteral("CODE%1").arg(i, 11, 10, QChar('0'));
            line.setParam("c", code);
            line.setParam("c2", QStringLiteral("ALT%1").arg(i));
            // The quantity runs from 1 to 50 and the unit price from 2.5 to 8.5, and the total is
            // their product. For i = 8: 9 × 3.5 = 31.5.
            line.setParam("n", 1 + i % 50);
            line.setParam("p", 2.5 + i % 7);
            line.setParam("x", (1 + i % 50) * (2.5 + i % 7));
            line.setParam("ct", i % 12);
            // The description holds &, a tag and a CR LF, so escaping is exercised on every line.
            line.setParam("d", QStringLiteral("描述 %1 & <small>\r\n第二行").arg(i));
            // The dates cycle over 300 days from the first day of the year.
            line.setParam("day", QDate(2026, 1, 1).addDays(i % 300));
            line.execute();
            picturecache::store(code, picture);
        }
        data.IBTransaction3.commitRetaining();
    }

    // Writes text encoded as GBK.
    void write(const QString& name, const QString& text) {
        QFile file(office.path(name));
        file.open(QIODevice::WriteOnly);
        file.write(gbk::encode(text));
    }
};

// The data source and the templates are built again on every call, so their setup counts in each
// timing. Report kind 2 is used without checking that it exists.
QString renderKind2(Fixture& f) {
    const std::optional<ReportKind> kind = reportKind(2);
    DataModuleTemplateSource source(f.data);
    HtmlTemplates templates(source);
    return templates.RenderTemplate(f.templatePath, kind->masterSql, kind->detailSql, {}, {},
                                    reportKindParams("D1"));
}

// The least a page can cost: the same queries, the values formatted and escaped as the
// templates do, the picture's cache path, concatenated in order.
QString bareLoop(Fixture& f) {
    // The master query runs once for the heading and customer, then the detail query yields one
    // table row per order line.
    const std::optional<ReportKind> kind = reportKind(2);
    db::Statement statement(f.data.IBTransaction3);
    statement.setSql(kind->masterSql);
    statement.setParam("id", "D1");
    statement.execute();
    statement.next();
    QString html = "<html><body><h1>订单 " + templateValueHtml(statement.value("ODID").toString()) +
                   "</h1><p>" + templateValueHtml(statement.value("CSTNANE").toString()) +
                   "</p><table border=1>";
    statement.close();
    statement.setSql(kind->detailSql);
    statement.setParam("id", "D1");
    statement.execute();
    const QString mask = "0.##";
    while (statement.next()) {
        const QString code = statement.value("CPID").toString();
        html += "<tr><td>" + templateValueHtml(code) + "</td><td>" +
                templateValueHtml(statement.value("CPID2").toString()) + "</td><td>" +
                displayformat::formatNumber(statement.value("CPMC").toDouble(), mask) + "</td><td>" +
                templateValueHtml(statement.value("CPDW").toString()) + "</td><td>" +
                displayformat::formatNumber(statement.value("CPDJ").toDouble(), mask) + "</td><td>" +
                displayformat::formatNumber(statement.value("CPXJ").toDouble(), mask) + "</td><td>" +
                QString::number(statement.value("cpct").toLongLong()) + "</td><td>" +
                templateValueHtml(statement.value("CPMS").toString()) + "</td><td>" +
                displayformat::formatDate(statement.value("ZHFHRQ").toDate()) + "</td><td>" +
                templateValueHtml(statement.value("kuozhan5").toString()) + "</td><td><img src=\"" +
                picturecache::cacheFile(code).toHtmlEscaped() + "\"></td></tr>";
    }
    statement.close();
    // The transaction is committed as retaining after reading, so the next call can reuse it.
    f.data.IBTransaction3.commitRetaining();
    return html + "</table></body></html>";
}

void BM_Kind2Page(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderKind2(f));
    // Counting lines as items makes the reported rate lines per second.
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_Kind2Page)->Unit(benchmark::kMillisecond);

// The floor for the same page, timed on the same shared fixture.
void BM_BareLoop(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLoop(f));
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // With --ratio, the Google Benchmark runs are skipped, but the page check and the comparison
    // below always run.
    const bool ratioOnly = benchratio::ratioOnly(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    widgetbench::Application app(argc, argv);
    if (!ratioOnly) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    const QString page = renderKind2(f);
    // Stops the program if the two pages differ, so the comparison always weighs the same output.
    if (page != bareLoop(f))
        qFatal("the bare loop does not make the page kind 2 makes");
    // Times kind 2 against the bare loop and reports them under the label given.
    benchratio::compare(
        "kind 2, 2,000 lines", [&] { renderKind2(f); }, [&] { bareLoop(f); }, "bench_htmlreport kind2");
    return 0;
}
