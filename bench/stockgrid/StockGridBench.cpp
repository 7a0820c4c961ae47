// The stock list's grid over 20,000 stock records of 300 parts: the list opened and scrolled page
// by page through every row with the picture column drawing cached thumbnails (ThumbnailCache,
// every picture already decoded), against the same grid over the same rows without the picture
// column (the limit), in the same run.
// Run: build/bench/bench_stockgrid            every benchmark, then the ratio
//      build/bench/bench_stockgrid --ratio    the ratio alone (median of 5)
#include "../support/BenchRatio.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../support/PaintPages.h"
#include "../support/WidgetBench.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Statement.h"
#include "TestOffice.h"
#include "ThumbnailCache.h"
#include "Transaction.h"

namespace {

// Full sizes unless OMRANE_BENCH_SMOKE is set, when 300 records over 30 parts are seeded; record i
// belongs to part i % Parts, so at full size each part has 66 or 67 records.
const int Records = benchratio::sized(20000, 300);
const int Parts = benchratio::sized(300, 30);

// Besides every stock column, the select yields leiji as the sum of the two quantities and the
// part number a second time as img, the key the picture column looks up; the left join keeps a
// record even when its part has no row.
const char* const StockList =
    "select ljckb.*,(ljckb.MPSHUL+ljckb.SHUL) as leiji,ljckb.PJBH as img,ljxinxib.YXTS as youxiaoqi,"
    "ljxinxib.SUXT as muju,ljxinxib.guig as guige,ljxinxib.zliang as zongliang,ljxinxib.YANS from ljckb "
    "left join ljxinxib on ljckb.PJBH=ljxinxib.LJBH";

// partCode(42) gives "PJ00042"; the same code names a part row, its stock records and its picture
// file, which is what links the three.
QString partCode(int part) {
    return QStringLiteral("PJ%1").arg(part, 5, 10, QChar('0'));
}

// One grid over a dataset of its own on the fixture's shared transaction; built once with a
// thumbnail cache and once with none.
struct StockGrid {
    db::Dataset list;
    grid::DataGrid grid;

    StockGrid(db::Transaction& transaction, std::shared_ptr<grid::ThumbnailCache> pictures)
        : list(transaction) {
        list.setSql(StockList);
        const struct {
            const char* field;
            const char* title;
        } columns[] = {
            {"pjbh", "配件编号"},  {"img", "图片"},        {"pjpm", "名称"},     {"muju", "模具"},
            {"zongliang", "单重"}, {"mpSHUL", "毛胚存量"}, {"kcdw", "计量单位"}, {"shul", "配件存量"},
            {"BLGDD", "颜色"},     {"guige", "包装个数"},  {"danj", "单价"},     {"zong", "配件总值"},
            {"leiji", "二次累计"}, {"rksj", "入库时间"},   {"gys", "供应商"},    {"ckh", "仓库号"}};
        grid::CellLook redBold;
        redBold.textColour = Qt::red;
        redBold.bold = true;
        for (const auto& column : columns) {
            // With no cache the picture column is not added at all, so the limit's grid has 15 of
            // the 16 columns.
            if (!pictures && QByteArray(column.field) == "img")
                continue;
            grid::DataGridColumn* added = grid.addColumn(column.field, QString::fromUtf8(column.title), 64);
            if (QByteArray(column.field) == "img")
                added->setPictures(pictures);
            // A substring test against the space-separated names; of the fields listed only
            // mpSHUL, shul and leiji match, case included.
            if (QByteArray("mpSHUL shul leiji").contains(column.field))
                added->setLook(redBold);
        }
        grid.columnByField("shul")->setDisplayFormat("#0.##");
        grid.columnByField("danj")->setDisplayFormat("#0.0000");
        grid.columnByField("zong")->setDisplayFormat("#0.00");
        grid.setRowHeight(30);
        grid.setDataset(&list);
        grid.resize(1000, 700);
        grid.show();
    }

    // Opens the list and paints every page of it once, top to bottom; the pages painted.
    int openAndScroll() {
        // Closing first makes every call fetch the list again, even when it is still open from the
        // last call.
        list.close();
        list.open();
        QCoreApplication::processEvents();
        return paintpages::everyPage(grid);
    }
};

// Members are built in the order written and destroyed in reverse, so both grids go before the
// cache, the transaction, the attachment and the office.
struct Fixture {
    TestOffice office;
    QTemporaryDir cacheFolder;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    std::shared_ptr<grid::ThumbnailCache> pictures;
    std::unique_ptr<StockGrid> withPictures;
    std::unique_ptr<StockGrid> withoutPictures;

    Fixture() {
        attachment.open(office.mainParams());
        {
            // The rows go in through a transaction of their own, committed before any list is
            // opened on the shared one.
            db::Transaction seed(attachment);
            db::Statement part(seed, "insert into ljxinxib(ljbh,guig,yxts,zliang,yans,suxt) "
                                     "values(:c,'10个',30,1.25,'金色','M1')");
            for (int i = 0; i < Parts; ++i) {
                part.setParam("c", partCode(i));
                part.execute();
            }
            db::Statement record(seed,
                                 "insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,rksj,gys,ckh,mpSHUL,BLGDD) "
                                 "values(:c,'配件',:u,:s,1.2345,:z,:d,'供应商甲','A',:m,:b)");
            // Record 100, say, gets part "PJ00100", shul 3 (100 % 97), zong 3.7035, mpSHUL 9 (100
            // % 13) and colour 色0.
            for (int i = 0; i < Records; ++i) {
                record.setParam("c", partCode(i % Parts));
                record.setParam("u", "个");
                record.setParam("s", i % 97);
                record.setParam("z", (i % 97) * 1.2345);
                record.setParam("d", QDate(2026, 1, 1).addDays(i % 300));
                record.setParam("m", i % 13);
                record.setParam("b", QStringLiteral("色%1").arg(i % 5));
                record.execute();
            }
            seed.commit();
        }
        // The workstation's picture cache: one JPEG a part, 640 x 480 as the camera takes them;
        // every seventh part has none.
        for (int i = 0; i < Parts; ++i) {
            // Parts 0, 7, 14 and so on get no file: 43 of the 300, or 5 of 30 in a smoke run, so
            // the resolver returns an empty name for them.
            if (i % 7 == 0)
                continue;
            QImage picture(640, 480, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i % 360, 180, 220));
            picture.save(cacheFolder.filePath(partCode(i) + ".jpg"), "JPEG", 85);
        }
        // The resolver turns a part code into its file in the temporary folder, or an empty string
        // when there is none; it captures this, so it must not outlive the fixture that owns the
        // cache.
        pictures = std::make_shared<grid::ThumbnailCache>([this](const QString& key) {
            const QString file = cacheFolder.filePath(key + ".jpg");
            return QFile::exists(file) ? file : QString();
        });
        withPictures = std::make_unique<StockGrid>(transaction, pictures);
        withoutPictures = std::make_unique<StockGrid>(transaction, nullptr);
        // One untimed pass fills the cache; main then expects the resolver to have been called
        // exactly Parts times, once a part, however many records share it.
        withPictures->openAndScroll(); // every thumbnail decoded and cached
    }
};

void BM_OpenAndScrollWithPictures(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    int pages = 0;
    for (auto _ : state)
        pages = f.withPictures->openAndScroll();
    state.counters["pages"] = pages;
    state.counters["resolved"] = f.pictures->resolverCalls();
    state.counters["decoded"] = f.pictures->decodes();
}
BENCHMARK(BM_OpenAndScrollWithPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenAndScrollWithoutPictures(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    int pages = 0;
    for (auto _ : state)
        pages = f.withoutPictures->openAndScroll();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenAndScrollWithoutPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv, [] {
        Fixture& f = widgetbench::sharedFixture<Fixture>();
        // The row count equals Records only because each part code is seeded once, so the left
        // join never doubles a record; a wrong count stops the program before any ratio is
        // reported.
        if (f.withPictures->list.rowCount() != Records || f.pictures->resolverCalls() != Parts) {
            std::fprintf(stderr, "the list does not hold the %d records of %d parts\n", Records, Parts);
            return 1;
        }
        // The two grids run alternately, five times each or once in a smoke run, and their medians
        // give the ratio under the key bench_stockgrid paint.
        benchratio::compare(
            "The stock list of 20,000 records opened and scrolled with cached thumbnails",
            [&f] { f.withPictures->openAndScroll(); }, [&f] { f.withoutPictures->openAndScroll(); },
            "bench_stockgrid paint");
        std::printf("picture files resolved %d times and decoded %d times for %d parts\n",
                    f.pictures->resolverCalls(), f.pictures->decodes(), Parts);
        return 0;
    });
}
