// Fetching 100,000 rows of 10 columns through db::Dataset against a bare loop over the client
// API on the same query (the limit), and inserting 100,000 rows with one prepared statement.
// Run: build/bench/bench_db            every benchmark, then the ratio
//      build/bench/bench_db --ratio    the dataset against the bare loop alone (median of 5)
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../support/BareFetch.h"
#include "../support/BenchRatio.h"
#include "Attachment.h"
#include "Dataset.h"
#include "Script.h"
#include "Statement.h"
#include "Transaction.h"

namespace {

// Each fill inserts this many rows, and every fetch must return exactly this many; the benchmarks
// report items processed as iterations times this count.
const int kRows = benchratio::sized(100000, 500);
// Both sides run this same text, the dataset and the bare client loop, so they compare over
// identical rows and columns in table order.
const char* kQuery = "select id, code, name, qty, price, amount, made, note, kind, flag from bench";

// The temporary directory is declared first, so it is destroyed last: the attachment closes before
// the directory and its database file are removed.
struct Fixture {
    QTemporaryDir dir;
    db::Attachment attachment;
    db::ConnectionParams params;

    // The constructor makes only the database file and the empty table; rows come from fill.
    Fixture() {
        params.database = dir.path() + "/bench.fdb";
        params.user = "SYSDBA";
        params.password = "masterkey";
        db::Attachment::createDatabase(params);
        attachment.open(params);
        db::Transaction t(attachment);
        db::Script(t).run("create table bench (id integer not null primary key, code varchar(18), "
                          "name varchar(40), qty integer, price double precision, amount double precision, "
                          "made date, note varchar(60), kind varchar(8), flag char(4)); commit;");
    }

    // Each call deletes every row and inserts kRows again in one transaction, so the table always
    // ends with ids 0 to kRows-1, and an insert benchmark's time includes that delete.
    void fill() {
        db::Transaction t(attachment);
        db::Statement(t, "delete from bench").execute();
        db::Statement insert(t, "insert into bench values (:id, :code, :name, :qty, :price, :amount, :made, "
                                ":note, :kind, :flag)");
        for (int i = 0; i < kRows; ++i) {
            insert.setParam("id", i);
            // The code is zero-padded to six decimal digits, e.g. i = 42 gives "AB000042".
            insert.setParam("code", QString("AB%1").arg(i, 6, 10, QChar('0')));
            insert.setParam("name", QString("配件 %1").arg(i));
            insert.setParam("qty", i % 1000);
            insert.setParam("price", i * 0.25);
            insert.setParam("amount", i * 1.5);
            // The date cycles over 365 consecutive days, so i = 400 gets the same day as i = 35.
            insert.setParam("made", QDate(2026, 1, 1).addDays(i % 365));
            insert.setParam("note", QString("note %1").arg(i));
            insert.setParam("kind", "是");
            insert.setParam("flag", "开放");
            insert.execute();
        }
        t.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_InsertPrepared(benchmark::State& state) {
    for (auto _ : state)
        fixture().fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertPrepared)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(2, 1));

// Each call opens its own transaction and dataset, so nothing carries over between runs; callers
// check the returned count against kRows.
int datasetOpen() {
    db::Transaction t(fixture().attachment);
    db::Dataset data(t);
    data.setSql(kQuery);
    data.open();
    return data.rowCount();
}

void BM_DatasetOpen(benchmark::State& state) {
    for (auto _ : state) {
        const int rows = datasetOpen();
        benchmark::DoNotOptimize(rows);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DatasetOpen)->Unit(benchmark::kMillisecond);

// The limit: the client API alone, fetching into the descriptor and touching each column.
long bareClientFetch() {
    return barefetch::rows(fixture().attachment, kQuery);
}

void BM_BareClientFetch(benchmark::State& state) {
    for (auto _ : state)
        if (bareClientFetch() != kRows)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareClientFetch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The ratio flag is read before benchmark::Initialize takes the arguments it recognizes.
    const bool ratioOnly = benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The rows are filled before any benchmark or ratio, so every fetch sees kRows rows;
    // BM_InsertPrepared leaves the table in the same state.
    fixture().fill();
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    // The ratio runs in both modes, after the benchmarks unless only the ratio was asked for.
    benchratio::compare(
        "Dataset fetching 100,000 rows of ten columns", [] { datasetOpen(); }, [] { bareClientFetch(); },
        "bench_db fetch");
    return 0;
}
