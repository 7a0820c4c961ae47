// The bulk price push ("当前大类产品刷新价格") over 20,000 products: every product uses two parts of
// the pushed class and one of another class, so one push changes 40,000 part lines and their
// products' net costs, committing every 10 lines. Each run pushes a new standard cost, so every
// line really changes. Also the recalculation of every variant of one product with 30 variants.
// Run: build/bench/bench_costs
#include <benchmark/benchmark.h>

#include "../support/WidgetBench.h"
#include "products/CostCalculator.h"
#include "CostFormulas.h"
#include "products/CostStore.h"
#include "Statement.h"
#include "app/Tdata2.h"
#include "TestOffice.h"
#include "Transaction.h"

using namespace picture;

namespace {

constexpr int Products = 20000;

struct Fixture {
    TestOffice office;
    Tdata2 data;

    Fixture() {
        data.connectMain(office.mainParams());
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
    CostStore store(f.data);
    int lines = 0;
    double cost = 1;
    for (auto _ : state) {
        state.PauseTiming();
        cost += 0.5;
        f.data.Sv_run_sql("update ljxinxib set bzcb= :b where leib= :c",
                          {{"b", cost}, {"c", QStringLiteral("戒托")}});
        state.ResumeTiming();
        const CostStore::PushResult result = store.pushStandardCosts("leib", QStringLiteral("戒托"));
        if (!result.complete())
            state.SkipWithError(result.error.toStdString().c_str());
        lines = result.updated;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PushStandardCostsOverTwentyThousandProducts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecalcThirtyVariants(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    CostStore store(f.data);
    costformulas::LoadStoredFormulas({});
    const CostCalculator costs(FeeRates{30, 5, 5, 5, 5}, 3, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recalcAllVariants(1, 0, costs));
}
BENCHMARK(BM_RecalcThirtyVariants)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv);
}
