#include "CostFormulas.h"
#include "ExpressionEvaluator.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Evaluations per second of the four default cost formulas for one product, and of one
// expression that needs the script fallback, for comparison.

namespace {

void defaultFormula(benchmark::State& state) {
    costformulas::LoadStoredFormulas({});
    const int kind = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(costformulas::EvalCostFormula(kind, 30, 5, 10, 20, 33, 1, 2, 0, 5, 5, 5));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(costformulas::DefaultCostFormula(kind).toStdString());
}
BENCHMARK(defaultFormula)->DenseRange(1, 4);

void scriptFallback(benchmark::State& state) {
    quint8 flag = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(costformulas::EvalExpression("0x10", flag));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scriptFallback);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
