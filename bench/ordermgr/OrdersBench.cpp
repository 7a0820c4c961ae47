// The label price of 10,000 product codes through the order program's LabelPrices (class
// coefficients from the settings rows, cached on first use) against EvalCostFormula called with
// the same numbers, which is the least the price can cost.
// Run: build/bench/bench_ordermgr
#include "../support/BenchRatio.h"
#include <benchmark/benchmark.h>

#include "../support/WidgetBench.h"
#include "CostFormulas.h"
#include "InfIni.h"
#include "Statement.h"
#include "TestOffice.h"
#include "ordermgr/core/LabelPrices.h"
#include "ordermgr/core/OrderDataModule.h"

using namespace ordermgr;

namespace {

// The number of product codes each timed pass prices; both benchmarks loop over this same count,
// so their items per second compare directly.
const int Codes = benchratio::sized(10000, 200);

// Builds the office and its main database, writes the settings rows the label price reads, and
// works out every code with its expected class factor before any timing starts.
struct Fixture {
    TestOffice office;
    OrderDataModule data;
    // Declared after data, so data.IBTransaction3 exists when the price lookup is built from it;
    // members are built in declaration order.
    LabelPrices prices{data.IBTransaction3};
    QStringList codes;
    // The product of each code's main-class and sub-class coefficients, worked out here so the
    // baseline can skip the lookup.
    std::vector<float> factors;

    Fixture() {
        InfIni::write(office.path("inf.ini"),
                      InfIni::connectionValues(office.path("main.fdb"), "SYSDBA", "masterkey",
                                               office.path("picture.fdb"), "SYSDBA", "masterkey"));
        data.SetExeFolder(office.home());
        if (data.OpenDatabases(3) != 1)
            qFatal("main database: %s", qPrintable(data.lastConnectionError()));
        db::Statement row(data.IBTransaction3, "insert into fuzuxinxi(name, text) values(:n, :t)");
        auto add = [&row](const QString& name, const QString& text) {
            row.setParam("n", name);
            row.setParam("t", text);
            row.execute();
        };
        for (const auto& [name, rate] :
             {std::pair{"xiaosoufei", "10"}, {"guanlifei", "5"}, {"caiwufei", "3"}, {"shuiwufei", "17"}})
            add(name, rate);
        add("tiaomaxishu", "3");
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            // Each letter gets a main-class coefficient rising 0.1 a letter and a sub-class one
            // rising 0.05: 'C' gives "C~1.2;" and "C~1.1;".
            add("bdlei", QStringLiteral("%1~%2;").arg(letter).arg(1 + (letter - 'A') * 0.1));
            add("bomzilei", QStringLiteral("%1~%2;").arg(letter).arg(1 + (letter - 'A') * 0.05));
        }
        data.IBTransaction3.commitRetaining();
        costformulas::LoadStoredFormulas({});

        for (int i = 0; i < Codes; ++i) {
            // Example: i = 27 gives main 'B', sub 'B', code "BB000027" and factor 1.1 × 1.05 =
            // 1.155, matching the rows written for 'B'.
            const QChar main('A' + i % 26);
            const QChar sub('A' + (i / 26) % 26);
            codes.append(QString(main) + sub + QStringLiteral("%1").arg(i, 6, 10, QChar('0')));
            factors.push_back(float(1 + (i % 26) * 0.1) * float(1 + ((i / 26) % 26) * 0.05));
        }
        // Priced once outside the timing, so every timed call finds the coefficients already
        // loaded.
        prices.byCostFormula(codes.first(), 1, 1); // the cache is filled once per run
    }
};

// Net costs step by 0.25 from 5 to 29.75 and repeat every 100 codes: i = 150 gives 17.5.
float netCost(int i) {
    return 5 + float(i % 100) * 0.25f;
}

void BM_PriceByCostFormula(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        for (int i = 0; i < Codes; ++i)
            benchmark::DoNotOptimize(f.prices.byCostFormula(f.codes[i], netCost(i), 1.5f));
    state.SetItemsProcessed(state.iterations() * Codes);
}
BENCHMARK(BM_PriceByCostFormula)->Unit(benchmark::kMillisecond);

// The limit: the formula alone, with the factor already worked out.
void BM_EvalCostFormulaBaseline(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state)
        for (int i = 0; i < Codes; ++i)
            benchmark::DoNotOptimize(
                costformulas::EvalCostFormula(4, 0, 5, 0, 0, netCost(i), 1.5f, f.factors[i], 3, 3, 10, 17));
    state.SetItemsProcessed(state.iterations() * Codes);
}
BENCHMARK(BM_EvalCostFormulaBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv);
}
