// A 2,000-line master-detail report to PDF through the engine, against a bare QPainter loop
// that draws the same texts at the same places into the same kind of PDF (the limit). The engine
// runs as the report host drives it: Report::prepare, then Report::exportTo; the report keeps
// its pages until the next prepare replaces them.
//
//   report_bench                      Google Benchmark runs (pages per second), then the ratio
//   report_bench --ratio              the engine against the bare loop alone (median of 5)
//   report_bench --once=engine|bare   one run in a fresh process, with its peak memory
#include "../support/BenchRatio.h"
#include "PagePainter.h"
#include "PdfExport.h"
#include "Report.h"
#include "ReportRenderer.h"
#include "TableDataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace report;

namespace {

const int LineCount = benchratio::sized(2000, 20);

// Builds one text object inside a band. Top is 0 because the band's own geometry places it on the
// page. Every attribute is set as a string, in the form the template stores.
TemplateNode memo(const QString& name, double left, double width, double height, const QString& text,
                  const QString& align = QStringLiteral("haLeft")) {
    TemplateNode node(QStringLiteral("TfrxMemoView"));
    node.setAttribute(QStringLiteral("Name"), name);
    node.setGeometry(left, 0, width, height);
    node.setAttribute(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
    node.setAttribute(QStringLiteral("Font.Height"), QStringLiteral("-12"));
    node.setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("15"));
    node.setAttribute(QStringLiteral("HAlign"), align);
    node.setAttribute(QStringLiteral("Text"), text);
    return node;
}

// Each band spans the full 718 width; its top only sets the order of bands in the template.
TemplateNode band(const QString& type, const QString& name, double top, double height) {
    TemplateNode node(type);
    node.setAttribute(QStringLiteral("Name"), name);
    node.setGeometry(0, top, 718, height);
    return node;
}

struct Fixture {
    DataSetList dataSets;
    ReportTemplate report;
    Report engine;

    Fixture() {
        // One header row and LineCount detail rows. For line i = 1: code P00001, quantity 1 % 13 +
        // 1 = 2, price 2.5 + 1 % 7 = 3.5, so the amount cell shows 7.00.
        auto header = std::make_shared<TableDataSource>(QStringList{"ddh", "khmc"});
        header->appendRow({QStringLiteral("DD2026-0001"), QStringLiteral("明珠饰品店")});
        auto lines = std::make_shared<TableDataSource>(QStringList{"cpbh", "pm", "ys", "sl", "dj"});
        for (int i = 1; i <= LineCount; ++i)
            lines->appendRow({QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                              QStringLiteral("925银耳环款式%1").arg(i), QStringLiteral("玫瑰金"), i % 13 + 1,
                              2.5 + i % 7});
        dataSets.add(QStringLiteral("表头"), header);
        dataSets.add(QStringLiteral("表体"), lines);

        TemplateNode page = ReportTemplate::makePage(QStringLiteral("Page1"), 210, 297, 10);
        TemplateNode title = band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 0, 30);
        title.appendChild(
            memo(QStringLiteral("T"), 0, 700, 30, QStringLiteral("订单 [表头.\"ddh\"] [表头.\"khmc\"]")));
        TemplateNode captions = band(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 40, 20);
        const QStringList names = {QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("颜色"),
                                   QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")};
        // Captions and detail cells share these widths and the running x, so each caption sits
        // over its column. The columns start at 0, 90, 310, 400, 480 and 570, and end at 680.
        const double widths[] = {90, 220, 90, 80, 90, 110};
        double x = 0;
        for (int i = 0; i < names.size(); ++i) {
            captions.appendChild(memo(QStringLiteral("H%1").arg(i), x, widths[i], 20, names.at(i),
                                      QStringLiteral("haCenter")));
            x += widths[i];
        }
        TemplateNode master = band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 70, 20);
        master.setAttribute(QStringLiteral("DataSetName"), QStringLiteral("表头"));
        master.appendChild(memo(QStringLiteral("M"), 0, 400, 20, QStringLiteral("客户：[表头.\"khmc\"]")));
        TemplateNode detail = band(QStringLiteral("TfrxDetailData"), QStringLiteral("DetailData1"), 100, 19);
        detail.setAttribute(QStringLiteral("DataSetName"), QStringLiteral("表体"));
        const QStringList cells = {
            QStringLiteral("[表体.\"cpbh\"]"),
            QStringLiteral("[表体.\"pm\"]"),
            QStringLiteral("[表体.\"ys\"]"),
            QStringLiteral("[表体.\"sl\"]"),
            QStringLiteral("[FormatFloat('0.00', <表体.\"dj\">)]"),
            QStringLiteral("[FormatFloat('#,##0.00', <表体.\"sl\"> * <表体.\"dj\">)]")};
        x = 0;
        for (int i = 0; i < cells.size(); ++i) {
            // Quantity, price and amount (columns 3 to 5) are right-aligned; the text columns are
            // left-aligned.
            detail.appendChild(memo(QStringLiteral("D%1").arg(i), x, widths[i], 19, cells.at(i),
                                    i >= 3 ? QStringLiteral("haRight") : QStringLiteral("haLeft")));
            x += widths[i];
        }
        // The total sums quantity × price over every DetailData1 line, so it depends on the whole
        // detail pass.
        TemplateNode summary = band(QStringLiteral("TfrxReportSummary"), QStringLiteral("Summary"), 140, 20);
        summary.appendChild(
            memo(QStringLiteral("S"), 0, 700, 20,
                 QStringLiteral(
                     "合计 [FormatFloat('#,##0.00', SUM(<表体.\"sl\"> * <表体.\"dj\">,DetailData1))]")));
        // The footer's TotalPages# can only be filled once the page count is known.
        TemplateNode footer = band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 180, 20);
        footer.appendChild(
            memo(QStringLiteral("F"), 0, 300, 20, QStringLiteral("第[Page#]页 共[TotalPages#]页")));
        for (const auto& item : {title, captions, master, detail, summary, footer})
            page.appendChild(item);
        report.root().appendChild(page);
        // The engine gets the template and the data sets; the render-only benchmarks use report
        // and dataSets directly through ReportRenderer.
        engine.setReportTemplate(report);
        engine.dataSets() = dataSets;
    }

    // The order prepared and written to PDF by the engine.
    void engineToPdf(const QString& path) {
        // prepare must come before exportTo: export writes the pages that prepare produced, and
        // each prepare replaces the previous ones.
        engine.prepare();
        engine.exportTo(Report::Format::Pdf, path);
    }
};

// The engine's texts with their places, drawn with nothing but QPainter::drawText.
void barePdf(const PreparedReport& prepared, const QString& path) {
    // Resolution, A4 size and zero margins are set to match the engine's PDF, so both sides draw
    // at the same places.
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // scale maps report units to device pixels at 600 dpi; fontScale turns font sizes in report
    // units into the writer's logical DPI.
    const double scale = PagePainter::unitScale(writer.resolution());
    const double fontScale = PreparedReport::UnitsPerInch / writer.logicalDpiY();
    for (int p = 0; p < prepared.pageCount(); ++p) {
        // The writer already holds a first page, so a new page is only started from the second one
        // on.
        if (p > 0)
            writer.newPage();
        // The transform is reset and set again on each page so the scaling does not pile up from
        // page to page.
        painter.resetTransform();
        painter.scale(scale, scale);
        for (const auto& item : prepared.pages.at(p).items) {
            // Only text items are drawn; the page's other item kinds are left out of this limit.
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            painter.setFont(PagePainter::layoutFont(item.font, fontScale));
            painter.drawText(item.rect, item.alignment, item.text);
        }
    }
}

// ru_maxrss is the process's highest resident size, so it never falls; a value read later also
// covers everything before it.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Only the layout pass, with no PDF, which separates rendering cost from writing cost.
void BM_EngineRender(benchmark::State& state) {
    Fixture fixture;
    int pages = 0;
    for (auto _ : state)
        pages += ReportRenderer(fixture.report, fixture.dataSets).render().pageCount();
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

// The full path the host takes, prepare and then export, counted in pages per second.
void BM_EngineToPdf(benchmark::State& state) {
    Fixture fixture;
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        fixture.engineToPdf(dir.filePath(QStringLiteral("engine.pdf")));
        pages += fixture.engine.prepared().pageCount();
    }
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

// The painting half of BM_EngineToPdf, over the same prepared pages the bare loop draws.
void BM_EnginePdfOnly(benchmark::State& state) {
    Fixture fixture;
    const PreparedReport prepared = ReportRenderer(fixture.report, fixture.dataSets).render();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        PdfExport::write(prepared, dir.filePath(QStringLiteral("engine.pdf")));
        pages += prepared.pageCount();
    }
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

void BM_BareQPainterToPdf(benchmark::State& state) {
    Fixture fixture;
    const PreparedReport prepared = ReportRenderer(fixture.report, fixture.dataSets).render();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        barePdf(prepared, dir.filePath(QStringLiteral("bare.pdf")));
        pages += prepared.pageCount();
    }
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EngineRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePdfOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond);

// For "bare" the pages are rendered before the timer starts, so only painting is timed, and the
// "before" memory already includes those pages. For "engine", prepare and export are both timed.
int runOnce(const QString& mode) {
    Fixture fixture;
    QTemporaryDir dir;
    PreparedReport prepared;
    if (mode == QLatin1String("bare"))
        prepared = ReportRenderer(fixture.report, fixture.dataSets).render();
    const long before = peakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    if (mode == QLatin1String("engine")) {
        fixture.engineToPdf(dir.filePath(QStringLiteral("engine.pdf")));
        // Taken from the engine only to report the page count.
        prepared = fixture.engine.prepared();
    } else {
        barePdf(prepared, dir.filePath(QStringLiteral("bare.pdf")));
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s: %d pages in %.3f s = %.1f pages/s; peak memory %.1f MB (%.1f MB before the run)\n",
                qPrintable(mode), prepared.pageCount(), seconds, prepared.pageCount() / seconds,
                peakMemoryKb() / 1024.0, before / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // --once is handled first and returns, so a single run neither registers nor runs the Google
    // Benchmark runs.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--once=")))
            return runOnce(argument.mid(7));
    }
    // Read before benchmark::Initialize, which is given the same arguments.
    const bool ratioOnly = benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A fresh fixture and one prepared report for the ratio, separate from the fixtures the
    // benchmarks built.
    Fixture fixture;
    QTemporaryDir dir;
    const PreparedReport prepared = ReportRenderer(fixture.report, fixture.dataSets).render();
    // Both sides run until their memory stops growing before they are timed: the bare loop once,
    // the engine twice, as it keeps the pages it printed last until the next ones are ready.
    barePdf(prepared, dir.filePath(QStringLiteral("warm.pdf")));
    for (int i = 0; i < 2; ++i)
        fixture.engineToPdf(dir.filePath(QStringLiteral("warm.pdf")));
    benchratio::compare(
        "The 2,000-line order to PDF",
        [&] { fixture.engineToPdf(dir.filePath(QStringLiteral("engine.pdf"))); },
        [&] { barePdf(prepared, dir.filePath(QStringLiteral("bare.pdf"))); }, "report_bench pdf");
    return 0;
}
