// The order editor's lookups over a catalogue of 20,000 products: the product list of a typed code
// (the query and the pricing of the 25 rows listed) against the bare query of the same rows; and
// opening an order of 150 lines with their pictures (the grid first, the pictures after it)
// against the bare fetch of the same lines with the same picture work: each line's product looked
// up in the cache folder and the picture database, and each picture file the lines show (here the
// default picture, as no product has one of its own) read and decoded once, all through
// platform/db.
// Run: build/bench/bench_editorlookups (QT_QPA_PLATFORM=offscreen)
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "CostFormulas.h"
#include "OrderLinesGrid.h"
#include "PictureCache.h"
#include "Statement.h"
#include "Transaction.h"
#include "ordermgr/editor/EditorLookups.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/report/PictureFile.h"

using namespace ordermgr;

namespace {

const int Products = benchratio::sized(20000, 200);
// The typed code: more products contain it than the list shows.
const QString Typed = benchratio::smoke() ? QStringLiteral("AB-001") : QStringLiteral("AB-1");
const int Lines = benchratio::sized(150, 10);

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    {
        db::Statement fee(data.IBTransaction3, "insert into fuzuxinxi(name, text) values(:n, :t)");
        for (const auto& [name, rate] : {std::pair{"xiaosoufei", "10"},
                                         {"guanlifei", "5"},
                                         {"caiwufei", "3"},
                                         {"shuiwufei", "17"},
                                         {"tiaomaxishu", "3"}}) {
            fee.setParam("n", name);
            fee.setParam("t", rate);
            fee.execute();
        }
        db::Statement product(data.IBTransaction3, "insert into bombiao(id, cpbh, mingc, qtft, zong, sming) "
                                                   "values(:id, :c, 'x', 1, :z, :s)");
        for (int i = 0; i < Products; ++i) {
            product.setParam("id", i + 1);
            product.setParam("c", ordersbench::productCode(i));
            product.setParam("z", 1 + i % 50);
            product.setParam("s", QStringLiteral("说明 %1").arg(i));
            product.execute();
        }
        ordersbench::addOrderLines(data, "B150", Lines,
                                   [](int i) { return ordersbench::productCode(i * 7); });
        ordersbench::addOrderHeader(data, "B150");
        data.IBTransaction3.commitRetaining();
    }
    costformulas::LoadStoredFormulas({});
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QDir().mkpath(program.office.office.path("打印模板"));
    picture.save(program.office.office.path("打印模板/default.jpg"), "JPG");

    EditorLookups lookups(editorPriceSources(data), data.IBTransaction3);
    db::Statement bare(data.IBTransaction3,
                       "select cpbh, qtft, zong, SMING from bombiao where cpbh CONTAINING :text rows 25");
    const double listRatio = benchratio::compare(
        "product list of a typed code over 20,000 products",
        [&] {
            if (lookups.ProductList(Typed).size() != EditorLookups::ListRows)
                qFatal("the list is not full");
        },
        [&] {
            bare.setParam("text", Typed);
            bare.execute();
            int rows = 0;
            while (bare.next())
                rows += bare.takeRow().size() > 0;
            bare.close();
            if (rows != EditorLookups::ListRows)
                qFatal("fetched %d rows", rows);
        },
        "bench_editorlookups list", 7);

    OrderEditorWindow editor(data);
    editor.SetOrderId("B150");
    editor.setEditable(true);
    db::Statement fetch(data.IBTransaction3,
                        "select ID, CPID, CPID2, CPMC, CPDW, CPDJ, CPMS, CPKHID, CPFZID from orderdtltable "
                        "where id = 'B150' order by KUOZHAN6");
    const int pictureColumn = editor.sheet().columns().picture();
    if (!data.UsePictureDatabase())
        qFatal("no picture database");
    const PictureFolders folders = PictureFolders::find();
    db::Statement stored(data.IBTransaction1, "select tupian from tupianb where bianh = :code");
    // The picture a line shows: its cached file, else the stored one (none here), else the default;
    // each file read once.
    QHash<QString, QImage> read;
    const auto bareLinePicture = [&](const QString& code) {
        const QString name = code.trimmed();
        const QString cached = picturecache::cacheFileIn(folders.cache, name);
        QString file = folders.defaultPicture;
        if (!cached.isEmpty() && QFileInfo(cached).isFile()) {
            file = cached;
        } else {
            stored.setParam("code", name);
            stored.execute();
            if (stored.next())
                qFatal("a product has a stored picture");
            stored.close();
        }
        auto image = read.constFind(file);
        if (image == read.constEnd()) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            image = read.insert(file, reader.read());
        }
        return *image;
    };
    const double openRatio = benchratio::compare(
        "open an order of 150 lines with pictures",
        [&] {
            editor.showOrder();
            // The grid is there now; the pictures fill in over the next turns of the event loop.
            const int lastRow = OrderEditorSheet::firstRowOfLine(Lines);
            while (editor.findChild<grid::OrderLinesGrid*>("AdvStringGrid1")
                       ->picture(pictureColumn, lastRow)
                       .isNull())
                QCoreApplication::processEvents();
        },
        [&] {
            read.clear();
            fetch.execute();
            int rows = 0;
            while (fetch.next()) {
                const std::vector<QVariant> row = fetch.takeRow();
                if (bareLinePicture(row.at(1).toString()).isNull())
                    qFatal("no picture for line %d", rows + 1);
                ++rows;
            }
            fetch.close();
            data.IBTransaction1.commitRetaining();
            if (rows != Lines)
                qFatal("fetched %d rows", rows);
        },
        "bench_editorlookups open", 5);
    std::printf("ratios: product list %.2f, open with pictures %.2f\n", listRatio, openRatio);
    return 0;
}
