#pragma once

// What the benchmark programs over the picture office's pages share: the product codes they seed,
// one fixture built on first use and kept for every benchmark, and a main() on the offscreen
// platform that runs the benchmarks and then the program's ratio.
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

#include "BenchRatio.h"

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

// main() of a benchmark program on the offscreen platform: every benchmark, then the ratio when one
// is given (its result is the exit code); "--ratio" on the command line runs the ratio alone. The
// application is made before the shared fixture, so that it outlives the fixture's windows at exit.
inline int run(int& argc, char** argv, const std::function<int()>& ratio = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    const bool ratioOnly = ratio && benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    const int result = ratio ? ratio() : 0;
    benchmark::Shutdown();
    return result;
}

} // namespace widgetbench
