// Copying a stock-record-shaped table of 100,000 rows (texts, doubles, dates, nulls) from one
// database file into another with the copy tool's routine, against Firebird's gbak backing up a
// database that holds only that table and restoring it into a new file (the limit). Both sides
// start from the source file and end with a new database file holding the rows, so the subject's
// time includes creating the target file and its table, as the restore does.
// The copy commits after every hundred rows; a new database writes each commit through to the disk
// (forced writes), so the tool, as a restore does, switches them off for the copy and back on at its
// end. A second comparison copies into a target whose forced writes were off from the start.
// Run: build/bench/bench_dbmigrate            every benchmark, then the ratios
//      build/bench/bench_dbmigrate --ratio    the ratios alone (median of 5)
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

#include "../support/BenchRatio.h"
#include "Attachment.h"
#include "Script.h"
#include "Statement.h"
#include "Transaction.h"
#include "dbmigrate/copy/ForcedWritesOff.h"
#include "dbmigrate/copy/TableCopy.h"

namespace {

const int kRows = benchratio::sized(100000, 500);

const char* kTable = R"(
CREATE TABLE STOCKCOPY (
  id INTEGER NOT NULL, pjbh VARCHAR(18) NOT NULL, pjpm VARCHAR(32), kcdw VARCHAR(4),
  shul DOUBLE PRECISION, danj DOUBLE PRECISION, zong DOUBLE PRECISION, rksj DATE, gys VARCHAR(32),
  gysbh VARCHAR(18), yxq INTEGER, ztai VARCHAR(8), cksj DATE, mdd VARCHAR(32), ckh VARCHAR(8),
  rkbz VARCHAR(48), ckbz VARCHAR(48), dalei VARCHAR(12), zilei VARCHAR(12), mpSHUL DOUBLE PRECISION,
  BLGDD VARCHAR(12), mpDANJ DOUBLE PRECISION, beiyong5 DOUBLE PRECISION, beiyong6 DOUBLE PRECISION,
  CONSTRAINT PK_STOCKCOPY PRIMARY KEY (id));
commit;
)";

db::ConnectionParams fileParams(const QString& path) {
    db::ConnectionParams params;
    params.database = path;
    params.user = "SYSDBA";
    params.password = "masterkey";
    return params;
}

void runTool(const QString& tool, const QStringList& arguments) {
    // The child inherits FIREBIRD, so it opens the files with the same embedded engine.
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(tool.toStdString() + " " + arguments.join(' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
}

enum class Writes { Forced, Async };

void createWithTable(const QString& path, Writes writes = Writes::Forced) {
    QFile::remove(path);
    db::Attachment::createDatabase(fileParams(path));
    if (writes == Writes::Async)
        runTool("gfix", {"-write", "async", "-user", "SYSDBA", path});
    db::Attachment attachment;
    attachment.open(fileParams(path));
    db::Transaction transaction(attachment);
    db::Script(transaction).run(kTable);
    transaction.commit();
}

bool forcedWrites(const QString& path) {
    db::Attachment attachment;
    attachment.open(fileParams(path));
    db::Transaction transaction(attachment);
    db::Statement query(transaction, "select mon$forced_writes from mon$database");
    query.execute();
    return query.next() && query.value(0).toInt() == 1;
}

struct Fixture {
    QTemporaryDir dir;
    QString source = dir.filePath("source.fdb");
    QString copyTarget = dir.filePath("copy.fdb");
    QString backup = dir.filePath("source.fbk");
    QString restoreTarget = dir.filePath("restored.fdb");

    Fixture() {
        createWithTable(source);
        db::Attachment attachment;
        attachment.open(fileParams(source));
        db::Transaction transaction(attachment);
        db::Statement insert(transaction,
                             "insert into STOCKCOPY(id, pjbh, pjpm, kcdw, shul, danj, zong, rksj, gys, "
                             "gysbh, yxq, ztai, cksj, mdd, rkbz, dalei, zilei, mpSHUL, BLGDD) values("
                             ":id, :pjbh, :pjpm, :kcdw, :shul, :danj, :zong, :rksj, :gys, :gysbh, :yxq, "
                             ":ztai, :cksj, :mdd, :rkbz, :dalei, :zilei, :mpshul, :blgdd)");
        for (int i = 0; i < kRows; ++i) {
            const bool issued = i % 3 == 0;
            insert.setParam(0, i);
            insert.setParam(1, QString("PJ%1").arg(i % 5000, 6, 10, QChar('0')));
            insert.setParam(2, QString("配件 %1 号").arg(i % 5000));
            insert.setParam(3, "个");
            insert.setParam(4, double(i % 700) + 0.5);
            insert.setParam(5, (i % 97) * 0.37);
            insert.setParam(6, (i % 700) * (i % 97) * 0.37);
            insert.setParam(7, QDate(2024, 1, 1).addDays(i % 700));
            insert.setParam(8, QString("供应商%1").arg(i % 40));
            insert.setParam(9, i % 7 ? QVariant(QString("G%1").arg(i % 900)) : QVariant());
            insert.setParam(10, i % 11 ? QVariant(i % 365) : QVariant());
            insert.setParam(11, issued ? "出库" : "在库");
            insert.setParam(12, issued ? QVariant(QDate(2025, 6, 1).addDays(i % 90)) : QVariant());
            insert.setParam(13, issued ? QVariant(QString("车间%1").arg(i % 9)) : QVariant());
            insert.setParam(14, i % 5 ? QVariant() : QVariant(QString("入库备注 %1").arg(i)));
            insert.setParam(15, QString("类%1").arg(i % 12));
            insert.setParam(16, QString("子类%1").arg(i % 30));
            insert.setParam(17, double(i % 50));
            insert.setParam(18, i % 4 ? QVariant(QString("金色")) : QVariant());
            insert.execute();
        }
        transaction.commit();
        if (QStandardPaths::findExecutable("gbak").isEmpty() ||
            QStandardPaths::findExecutable("gfix").isEmpty())
            throw std::runtime_error("gbak or gfix not found (Debian package firebird3.0-utils)");
    }

    // The subject: a new target file with the table, and the rows copied into it.
    void copy(Writes writes = Writes::Forced) {
        createWithTable(copyTarget, writes);
        // As the tool copies: the target's forced writes off for the copy and back at its end, the
        // target attached once they are off.
        const dbmigrate::ForcedWritesOff fastCommits(fileParams(copyTarget));
        db::Attachment from, to;
        from.open(fileParams(source));
        to.open(fileParams(copyTarget));
        db::Transaction read(from), write(to);
        if (dbmigrate::copyTable(read, write, "STOCKCOPY") != kRows)
            throw std::runtime_error("copy lost rows");
        read.commit();
        write.commit();
    }

    // The limit: gbak's backup of the source and its restore into a new file.
    void backupAndRestore() {
        QFile::remove(backup);
        QFile::remove(restoreTarget);
        runTool("gbak", {"-b", "-user", "SYSDBA", source, backup});
        runTool("gbak", {"-c", "-user", "SYSDBA", backup, restoreTarget});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_TableCopy(benchmark::State& state) {
    for (auto _ : state)
        fixture().copy();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableCopy)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(3, 1));

void BM_TableCopyWithoutForcedWrites(benchmark::State& state) {
    for (auto _ : state)
        fixture().copy(Writes::Async);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableCopyWithoutForcedWrites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchratio::sized(3, 1));

void BM_GbakBackupRestore(benchmark::State& state) {
    for (auto _ : state)
        fixture().backupAndRestore();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GbakBackupRestore)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(3, 1));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool ratioOnly = benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    const auto rowsPerSecond = [](const std::vector<double>& ms) {
        return kRows / benchratio::median(ms) * 1000;
    };
    fixture().copy();
    if (!forcedWrites(fixture().copyTarget)) {
        std::fprintf(stderr, "the copy left the target without forced writes\n");
        return 1;
    }
    std::vector<double> copyMs, gbakMs, asyncMs, gbakMs2;
    const double ratio = benchratio::compare(
        "Copy tool copying 100,000 stock records file to file",
        [&] { copyMs.push_back(benchratio::timeMs([] { fixture().copy(); })); },
        [&] { gbakMs.push_back(benchratio::timeMs([] { fixture().backupAndRestore(); })); },
        "bench_dbmigrate copy");
    std::printf("copy tool: %.0f rows/s; gbak backup and restore: %.0f rows/s (restored file with forced "
                "writes %s); ratio %.2f\n",
                rowsPerSecond(copyMs), rowsPerSecond(gbakMs),
                forcedWrites(fixture().restoreTarget) ? "on" : "off", ratio);
    const double asyncRatio = benchratio::compare(
        "The same copy into a target without forced writes",
        [&] { asyncMs.push_back(benchratio::timeMs([] { fixture().copy(Writes::Async); })); },
        [&] { gbakMs2.push_back(benchratio::timeMs([] { fixture().backupAndRestore(); })); },
        "bench_dbmigrate copy-async");
    std::printf("copy tool without forced writes: %.0f rows/s; gbak: %.0f rows/s; ratio %.2f\n",
                rowsPerSecond(asyncMs), rowsPerSecond(gbakMs2), asyncRatio);
    std::fflush(stdout);
    return 0;
}
