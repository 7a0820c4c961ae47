#pragma once

// What the benchmark programs over the picture office's pages share: the product codes they seed,
// one fixture built on first use and kept for every benchmark, and a main() on the offscreen
// platform that runs the benchmarks and then the program's ratio.
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

#include "BenchRatio.h"

namespace widgetbench {

// "AB000000", "AB000001", ...: codes that sort in the order they were seeded.
inline QString productCode(int index) {
    return QStringLiteral("AB%1").arg(index, 6, 10, QChar('0'));
}

namespace detail {
// The shared fixtures, newest last, so that they can be taken down newest first.
inline std::vector<std::shared_ptr<void>>& fixtures() {
    static std::vector<std::shared_ptr<void>> made;
    return made;
}
} // namespace detail

// Seeding takes longer than any one benchmark, so all benchmarks of a program share one fixture.
// It lives until the Application below goes, never into the exit handlers: its windows and
// connections must go while the application object and the client library are still whole.
template <class Fixture> Fixture& sharedFixture() {
    static Fixture* fixture = [] {
        auto made = std::make_shared<Fixture>();
        detail::fixtures().push_back(made);
        return made.get();
    }();
    return *fixture;
}

// The application of a benchmark program: made first in main(), it takes the shared fixtures down
// before itself when main() returns.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    ~Application() override {
        auto& made = detail::fixtures();
        while (!made.empty())
            made.pop_back();
    }
};

// main() of a benchmark program on the offscreen platform: every benchmark, then the ratio when one
// is given (its result is the exit code); "--ratio" on the command line runs the ratio alone.
inline int run(int& argc, char** argv, const std::function<int()>& ratio = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const bool ratioOnly = ratio && benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    const int result = ratio ? ratio() : 0;
    benchmark::Shutdown();
    return result;
}

} // namespace widgetbench
