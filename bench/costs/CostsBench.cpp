// The bulk price push ("当前大类产品刷新价格") over 20,000 products: every product uses two parts of
// the pushed class and one of another class, so one push changes 40,000 part lines and their
// products' net costs, committing every 10 lines. Each run pushes a new standard cost, so every
// line really changes. Also the recalculation of every variant of one product with 30 variants,
// and "重算全部产品价格": the 20,000 products recalculated through the store (read at once, worked
// out, stored in units of work) against the same calculation over the same lines already in
// memory (the limit).
// Run: build/bench/bench_costs            every benchmark, then the ratio
//      build/bench/bench_costs --ratio    the recalculation against the calculation alone (median of 5)
#include "../support/BenchRatio.h"
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../support/WidgetBench.h"
#include "BoxPrompts.h"
#include "CostFormulas.h"
#include "Statement.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/products/CostCalculator.h"
#include "picture/products/CostStore.h"
#include "picture/products/ProductEditor.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

namespace {

const int Products = benchratio::sized(20000, 100);

struct Fixture {
    TestOffice office;
    CatalogueDataModule data;
    userprompts::BoxPrompts prompts;
    SettingsLoader settings{data.IBTransaction1, prompts};
    ProductEditor editor;

    Fixture() {
        data.connectMain(office.mainParams());
        settings.Rates = FeeRates{30, 5, 5, 5, 5};
        settings.ClassCoefficients["A"] = 2;
        settings.SubclassCoefficients["B"] = 1.5;
        editor.attach(
            data, &settings, [] { return UserRights{}; }, [] { return QStringLiteral("boss"); });
        db::Transaction t(data.IBDatabase1);
        db::Statement part(t, "insert into ljxinxib(ljbh,ljmc,leib,zlei,bzcb) values(:p,:p,:c,'子',1)");
        for (int i = 0; i < 8; ++i) {
            part.setParam("p", QString("P%1").arg(i));
            part.setParam("c", i < 4 ? QStringLiteral("戒托") : QStringLiteral("耳钉"));
            part.execute();
        }
        db::Statement product(t, "insert into bombiao(id,cpbh,mingc,lbie,jlsj,jlz,zong) "
                                 "values(:id,:c,'产品','开放',current_date,'boss',10)");
        db::Statement line(t, "insert into pjyyb(id,cpbh,pjbh,shul,shaol,danjia,cben,cel) "
                              "values(:id,:c,:p,2,5,1,2.1,'固定价格')");
        db::Statement process(t, "insert into gyyyb(id,cpbh,gymc,gxsj,gongjia) values(:id,:c,:g,1,0.5)");
        for (int i = 0; i < Products; ++i) {
            const QString code = widgetbench::productCode(i);
            product.setParam("id", i + 1);
            product.setParam("c", code);
            product.execute();
            for (int p : {i % 4, (i + 1) % 4, 4 + i % 4}) {
                line.setParam("id", i + 1);
                line.setParam("c", code);
                line.setParam("p", QString("P%1").arg(p));
                line.execute();
            }
            for (const char* name : {"抛光", "电镀"}) {
                process.setParam("id", i + 1);
                process.setParam("c", code);
                process.setParam("g", QString::fromUtf8(name));
                process.execute();
            }
        }
        db::Statement variant(t, "insert into bomyanse(id,duse,maskcode) values(1,:d,:m)");
        for (int bit = 1; bit <= 30; ++bit) {
            variant.setParam("d", QString("色%1").arg(bit));
            variant.setParam("m", 1 << bit);
            variant.execute();
        }
        t.commit();
    }
};

void BM_PushStandardCostsOverTwentyThousandProducts(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    CostStore store(f.data.IBTransaction1, SettingsStore(f.data.IBTransaction1));
    int lines = 0;
    double cost = 1;
    for (auto _ : state) {
        state.PauseTiming();
        cost += 0.5;
        testsql::exec(f.data.IBTransaction1, "update ljxinxib set bzcb= :b where leib= :c",
                      {{"b", cost}, {"c", QStringLiteral("戒托")}});
        state.ResumeTiming();
        const CostStore::PushResult result = store.pushStandardCosts("leib", QStringLiteral("戒托"));
        if (!result.complete())
            state.SkipWithError(result.error.toStdString().c_str());
        lines = result.updated;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PushStandardCostsOverTwentyThousandProducts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchratio::sized(3, 1));

void BM_RecalcThirtyVariants(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    CostStore store(f.data.IBTransaction1, SettingsStore(f.data.IBTransaction1));
    costformulas::LoadStoredFormulas({});
    const CostCalculator costs(FeeRates{30, 5, 5, 5, 5}, 3, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recalcAllVariants(1, 0, costs));
}
BENCHMARK(BM_RecalcThirtyVariants)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(20, 1));

// "重算全部产品价格" as the command runs it, without its dialogs.
CostStore::RecalcResult recalcAllProducts(Fixture& f) {
    return f.editor.costs().recalcAllProducts(
        [&f](const CostStore::ProductCostLines& product) { return f.editor.recalculatedNetCosts(product); });
}

void BM_RecalcAllProducts(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    costformulas::LoadStoredFormulas({});
    for (auto _ : state) {
        state.PauseTiming();
        testsql::exec(f.data.IBTransaction1, "update bombiao set zong= zong + 1");
        state.ResumeTiming();
        const CostStore::RecalcResult result = recalcAllProducts(f);
        if (!result.complete() || result.products != Products)
            state.SkipWithError("not every product was recalculated");
    }
    state.counters["products"] = Products;
}
BENCHMARK(BM_RecalcAllProducts)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(3, 1));

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv, [] {
        Fixture& f = widgetbench::sharedFixture<Fixture>();
        costformulas::LoadStoredFormulas({});
        // The same lines, read once before the runs.
        const std::vector<CostStore::ProductCostLines> products = f.editor.costs().allProductCostLines();
        const auto calculateInMemory = [&] {
            for (const CostStore::ProductCostLines& product : products)
                benchmark::DoNotOptimize(f.editor.recalculatedNetCosts(product));
        };
        const CostStore::RecalcResult result = recalcAllProducts(f);
        if (!result.complete() || result.products != Products || int(products.size()) != Products) {
            std::fprintf(stderr, "the recalculation did not go through every product: %s\n",
                         result.error.toUtf8().constData());
            return 1;
        }
        calculateInMemory();
        // Before each run every stored net cost is moved off, so that every product is written again.
        const auto moveCostsOff = [&f] {
            testsql::exec(f.data.IBTransaction1, "update bombiao set zong= zong + 1");
            testsql::exec(f.data.IBTransaction1, "update bomyanse set jingchengben= jingchengben + 1");
        };
        benchratio::compare(
            "Recalculating 20,000 products through the store", [&f] { recalcAllProducts(f); },
            calculateInMemory, "bench_costs recalculate", 5, moveCostsOff);
        return 0;
    });
}
