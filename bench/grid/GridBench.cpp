// The order editor's grid with 500 lines (2,500 rows, three merged cells a line, 100 pictures):
// filling it and scrolling through it a page at a time, against a plain QTableWidget holding
// the same texts without merges or pictures (the limit).
//
//   grid_bench      Google Benchmark runs; compare Fill/Editor with Fill/Plain and
//                   Scroll/Editor with Scroll/Plain
#include "../support/BenchRatio.h"
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <vector>

#include "OrderLinesGrid.h"

namespace {

// Each line takes five rows under one header row, so 500 lines make 1 + 5 × 500 = 2,501 rows.
const int Lines = benchratio::sized(500, 20);
constexpr int Columns = 11;
const int Rows = 1 + 5 * Lines;
const int Pictures = benchratio::sized(100, 5);

// The texts and pictures that both tables are filled from, so the editor and the plain table show
// the same content.
struct Texts {
    std::vector<QString> cells; // row by row
    std::vector<QImage> pictures;

    Texts() : cells(std::size_t(Rows) * Columns) {
        for (int line = 1; line <= Lines; ++line) {
            const int row = 5 * (line - 1) + 1;
            at(0, row) = QString::number(line);
            at(2, row) = QStringLiteral("AB-%1").arg(line, 6, 10, QLatin1Char('0'));
            at(3, row) = QStringLiteral("镀金");
            at(4, row) = QString::number(line % 40 + 1);
            at(5, row) = QStringLiteral("Pcs.");
            at(6, row) = QString::number(1.25 * line, 'f', 2);
            at(7, row) = QStringLiteral("925银耳环，款式 %1\r\n玫瑰金电镀").arg(line);
            at(8, row) = QStringLiteral("C-%1").arg(line);
            at(10, row) = QStringLiteral("new");
            at(3, row + 1) = QStringLiteral("库存：%1").arg(line * 3);
        }
        for (int column = 0; column < Columns; ++column)
            at(column, 0) = QStringLiteral("列%1").arg(column);
        // The hues step by 3 degrees and wrap at 360, so neighbouring pictures differ.
        for (int i = 0; i < Pictures; ++i) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 3 % 360, 200, 220));
            pictures.push_back(picture);
        }
    }
    // Cell (column, row) sits at row × Columns + column; (2, 11), for example, is index 11 × 11 +
    // 2 = 123.
    QString& at(int column, int row) { return cells[std::size_t(row) * Columns + std::size_t(column)]; }
};

// The table is built once and shared by every benchmark; main calls this before any run, so
// building it is never timed.
const Texts& texts() {
    static const Texts shared;
    return shared;
}

void fillEditor(grid::OrderLinesGrid& grid) {
    const Texts& source = texts();
    grid.setColumnCount(Columns);
    grid.setRowCount(Rows);
    // Empty cells are skipped, so only cells with text are set.
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            if (const QString& text = source.cells[std::size_t(row) * Columns + std::size_t(column)];
                !text.isEmpty())
                grid.setCell(column, row, text);
    for (int line = 1; line <= Lines; ++line) {
        const int row = 5 * (line - 1) + 1;
        // Columns 0, 1 and 7 of each line are merged across its five rows.
        for (int column : {0, 1, 7})
            grid.mergeCells(column, row, 1, 5);
        if (line % (Lines / Pictures) == 0)
            grid.setPicture(1, row, source.pictures[std::size_t(line * Pictures / Lines - 1)]);
    }
}

// Row 0 of the texts becomes the horizontal header, so text row r goes to table row r − 1 and the
// table has Rows − 1 rows.
void fillPlain(QTableWidget& table) {
    const Texts& source = texts();
    // As lean as a table gets: no row header, rows of one fixed height like the editor's.
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.setColumnCount(Columns);
    table.setRowCount(Rows - 1);
    for (int column = 0; column < Columns; ++column)
        table.setHorizontalHeaderItem(column, new QTableWidgetItem(source.cells[std::size_t(column)]));
    for (int row = 1; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            if (const QString& text = source.cells[std::size_t(row) * Columns + std::size_t(column)];
                !text.isEmpty())
                table.setItem(row - 1, column, new QTableWidgetItem(text));
}

// The view is shown at a fixed size, and pending events are handled before it is filled or
// scrolled.
template <class View> void prepare(View& view) {
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
}

// A page down at a time to the bottom, each page drawn.
template <class View> void scrollThrough(View& view, benchmark::State& state) {
    QScrollBar* bar = view.verticalScrollBar();
    // The step is kept at 1 or more, so the loop always moves even if the page step is 0.
    const int page = std::max(1, bar->pageStep());
    int pages = 0;
    for (int value = 0; value <= bar->maximum(); value += page) {
        bar->setValue(value);
        // grab() paints the view as it stands, so every page is drawn, not only scrolled to.
        benchmark::DoNotOptimize(view.grab());
        ++pages;
    }
    state.counters["pages"] = pages;
}

// Each iteration times building, showing, filling and one full paint of a fresh grid.
void Fill_Editor(benchmark::State& state) {
    for (auto _ : state) {
        grid::OrderLinesGrid grid;
        prepare(grid);
        fillEditor(grid);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.grab());
    }
}

void Fill_Plain(benchmark::State& state) {
    for (auto _ : state) {
        QTableWidget table;
        prepare(table);
        fillPlain(table);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(table.grab());
    }
}

// Only filling happens before the loop; each iteration times one full pass from top to bottom.
void Scroll_Editor(benchmark::State& state) {
    grid::OrderLinesGrid grid;
    prepare(grid);
    fillEditor(grid);
    // Only the editor has two locked columns while scrolling; the plain table has none.
    grid.setLockedColumns(2);
    QCoreApplication::processEvents();
    for (auto _ : state)
        scrollThrough(grid, state);
}

void Scroll_Plain(benchmark::State& state) {
    QTableWidget table;
    prepare(table);
    fillPlain(table);
    QCoreApplication::processEvents();
    for (auto _ : state)
        scrollThrough(table, state);
}

} // namespace

BENCHMARK(Fill_Editor)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Scroll_Editor)->Unit(benchmark::kMillisecond);
BENCHMARK(Scroll_Plain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before QApplication is created, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    texts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
