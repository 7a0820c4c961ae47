#pragma once

// What the benchmark programs over the picture office's pages share: the product codes they seed,
// one fixture built on first use and kept for every benchmark, and a main() on the offscreen
// platform.
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

namespace widgetbench {

// "AB000000", "AB000001", ...: codes that sort in the order they were seeded.
inline QString productCode(int index) {
    return QStringLiteral("AB%1").arg(index, 6, 10, QChar('0'));
}

// Seeding takes longer than any one benchmark, so all benchmarks of a program share one fixture.
template <class Fixture> Fixture& sharedFixture() {
    static Fixture fixture;
    return fixture;
}

inline int run(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace widgetbench
