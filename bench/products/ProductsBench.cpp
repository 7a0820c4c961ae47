// The products page over 20,000 products: opening the whole list ("显示全部") with its grid,
// scrolling the grid page by page through every row, and showing one product (showCurrentProduct) with
// its lines, variants and picture. The list is fetched once; painting and scrolling read the
// buffered rows and run no query. The ratio sets opening the list against the same rows fetched
// by one bare select in the same run (the limit).
// Run: build/bench/bench_products            every benchmark, then the ratio
//      build/bench/bench_products --ratio    the list against the bare select alone (median of 5)
#include "../support/BenchRatio.h"
#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "../support/BareFetch.h"
#include "../support/WidgetBench.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"

using namespace picture;

namespace {

const int Products = benchratio::sized(20000, 200);

struct Fixture {
    TestOffice office;
    CatalogueDataModule data;
    ProductsPage page;

    Fixture() {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
        {
            db::Transaction t(data.IBDatabase1);
            db::Statement product(t,
                                  "insert into bombiao(id,cpbh,mingc,lbie,jlsj,jlz,dalei,zhilei,duse,qise,"
                                  "xiaoguo,zong,qtft) values(:id,:c,:n,'开放',:d,'boss','A类','B类','金色',"
                                  "'无漆','默认效果',:z,1)");
            db::Statement part(t, "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben,cel) "
                                  "values(:id,:c,:p,'配件',2,5,1.5,3.15,'固定价格')");
            db::Statement process(t, "insert into gyyyb(id,cpbh,gymc,gxsj,gongjia) values(:id,:c,:g,1,0.5)");
            for (int i = 0; i < Products; ++i) {
                const QString code = widgetbench::productCode(i);
                product.setParam("id", i + 1);
                product.setParam("c", code);
                product.setParam("n", QString("产品%1").arg(i));
                product.setParam("d", QDate(2026, 1, 1).addDays(i % 365));
                product.setParam("z", i * 0.01);
                product.execute();
                for (int line = 0; line < 8; ++line) {
                    part.setParam("id", i + 1);
                    part.setParam("c", code);
                    part.setParam("p", QString("P%1").arg(line));
                    part.execute();
                }
                for (const char* name : {"抛光", "电镀", "包装"}) {
                    process.setParam("id", i + 1);
                    process.setParam("c", code);
                    process.setParam("g", QString::fromUtf8(name));
                    process.execute();
                }
            }
            t.commit();
        }
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        db::Transaction t(data.IBDatabase2);
        db::Statement picture(t, "insert into tupianb(bianh,tupian) values(:c,:b)");
        for (int i = 0; i < Products; i += 100) {
            picture.setParam("c", widgetbench::productCode(i));
            picture.setParam("b", jpeg);
            picture.execute();
        }
        t.commit();

        picture::UserRights rights;
        rights.bkan = rights.bxie = rights.kkan = true;
        page.attach(
            data, nullptr, [rights] { return rights; }, [] { return QStringLiteral("boss"); });
        page.notice = [](const QString&) {};
        page.resize(1280, 900);
        page.findChild<grid::DataGrid*>("DBGridEh10")->setMinimumHeight(500);
        page.show();
        page.ActivateProductsPage();
    }
};

void BM_OpenWholeProductList(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    for (auto _ : state) {
        f.page.showAllProducts();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.page.editor().productList().rowCount());
    }
    state.counters["rows"] = f.page.editor().productList().rowCount();
}
BENCHMARK(BM_OpenWholeProductList)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(5, 1));

// Every page of the list painted once, top to bottom.
void BM_ScrollWholeProductList(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    f.page.showAllProducts();
    grid::DataGrid* grid = f.page.findChild<grid::DataGrid*>("DBGridEh10");
    QScrollBar* bar = grid->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->pageStep())) {
            bar->setValue(value);
            grid->viewport()->grab();
            ++pages;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ScrollWholeProductList)->Unit(benchmark::kMillisecond)->Iterations(benchratio::sized(3, 1));

// One product shown: header, costs, 8 part and 3 process lines, variants, and a picture for
// every hundredth product.
void BM_ShowProduct(benchmark::State& state) {
    Fixture& f = widgetbench::sharedFixture<Fixture>();
    f.page.showAllProducts();
    // Rows of products with a picture (every hundredth code) or without one.
    const bool withPicture = state.range(0) != 0;
    std::vector<int> rows;
    db::Dataset& list = f.page.editor().productList();
    for (int row = 0; row < list.rowCount() && rows.size() < 200; ++row) {
        const int number = list.value(row, "cpbh").toString().mid(2).toInt();
        if ((number % 100 == 0) == withPicture)
            rows.push_back(row);
    }
    size_t next = 0;
    for (auto _ : state) {
        list.moveTo(rows[next++ % rows.size()]);
        f.page.showCurrentProduct();
    }
}
BENCHMARK(BM_ShowProduct)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchratio::sized(100, 1));

// Opening the whole list as "显示全部" does, painted once.
int openWholeList(Fixture& f) {
    f.page.showAllProducts();
    QCoreApplication::processEvents();
    return f.page.editor().productList().rowCount();
}

} // namespace

int main(int argc, char** argv) {
    return widgetbench::run(argc, argv, [] {
        Fixture& f = widgetbench::sharedFixture<Fixture>();
        const char* sameRows = "select * from bombiao order by jlsj desc";
        if (openWholeList(f) != Products || barefetch::rows(f.data.IBDatabase1, sameRows) != Products) {
            std::fprintf(stderr, "the list and the bare select do not fetch the %d products\n", Products);
            return 1;
        }
        benchratio::compare(
            "The product list of 20,000 products opened with its grid", [&f] { openWholeList(f); },
            [&f, sameRows] { barefetch::rows(f.data.IBDatabase1, sameRows); }, "bench_products list");
        return 0;
    });
}
