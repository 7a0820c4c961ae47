// The simplified order view in parts mode over 10,000 order lines of 100 orders on 500 parts, each
// part stocked without colour and in 古青: every line loaded with the stock record of its part and
// colour in the load's one query, then the grid scrolled page by page with the picture column
// drawing the parts' cached pictures (640 x 480 JPEGs, one part in seven without); against the bare
// fetch of the same statement through platform/db, in the same run; and the painting alone against
// the same grid painted without the pictures.
// Run: build/bench/bench_orderview (QT_QPA_PLATFORM=offscreen)
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "../support/PaintPages.h"
#include "PictureCache.h"
#include "Statement.h"
#include "StringGrid.h"
#include "ThumbnailCache.h"
#include "Transaction.h"
#include "ordermgr/orderview/OrderViewDialog.h"
#include "ordermgr/orderview/OrderViewRows.h"
#include "ordermgr/orderview/OrderViewStore.h"

using namespace ordermgr;

namespace {

const int Orders = benchratio::sized(100, 5);
const int LinesPerOrder = benchratio::sized(100, 10);
const int Parts = benchratio::sized(500, 50);

QString partCode(int part) {
    return QStringLiteral("PJ%1").arg(part, 5, 10, QChar('0'));
}

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    std::printf("making %d orders of %d lines on %d parts in two colours...\n", Orders, LinesPerOrder, Parts);
    std::fflush(stdout);
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; declare p varchar(20); begin while (i < %1) do begin "
            "p = 'PJ' || lpad(i, 5, '0'); insert into ljxinxib(ljbh, suxt, yans) values(:p, 'M-' || mod(:i, "
            "40), "
            "'金色'); insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, beiyong6) values(:p, '', 100 + "
            "mod(:i, 50), 200, mod(:i, 7), 0); insert into ljckb(pjbh, blgdd, shul, mpshul, beiyong5, "
            "beiyong6) "
            "values(:p, '古青', 80, 120, 0, mod(:i, 9)); i = i + 1; end end")
            .arg(Parts));
    db::Statement::executeImmediate(
        data.IBTransaction3,
        QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare id varchar(30); begin "
            "while (i < %1) do begin id = 'D' || lpad(i, 5, '0'); insert into ordertable(odid, cstid, "
            "cstnane, "
            "odzdrq, odjhrq) values(:id, 'C' || mod(:i, 20), '客户' || mod(:i, 20), current_date - mod(:i, "
            "30), "
            "current_date + 7); j = 0; while (j < %2) do begin insert into orderdtltable(id, cpid, cpid2, "
            "cpmc, "
            "cpdw, cpms, kuozhan5) values(:id, 'PJ' || lpad(mod(:i * 37 + :j, %3), 5, '0'), iif(mod(:j, 2) = "
            "0, "
            "'古青', ''), 1 + mod(:j, 20), '个', '备注', ''); j = j + 1; end i = i + 1; end end")
            .arg(Orders)
            .arg(LinesPerOrder)
            .arg(Parts));
    data.IBTransaction3.commitRetaining();

    // The workstation's picture cache: one JPEG a part as the camera takes them; every seventh part
    // has none (and shows the default picture, which this office lacks: a blank cell).
    const QString cache = picturecache::folder();
    QDir().mkpath(cache);
    for (int i = 0; i < Parts; ++i) {
        if (i % 7 == 0)
            continue;
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 180, 220));
        picture.save(cache + partCode(i) + ".jpg", "JPEG", 85);
    }

    OrderViewDialog form(data, true);
    form.findChild<QCheckBox*>("CheckBox3")->setChecked(false);
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    form.resize(1400, 800);
    form.show();
    grid::StringGrid& grid = *form.findChild<grid::StringGrid*>("StringGrid1");
    const long lines = ordersbench::bareRows(data, OrderViewStore::linesSql(true));
    if (lines != Orders * LinesPerOrder)
        qFatal("the office holds %ld lines", lines);
    const auto load = [&] {
        form.LoadOrderLines(QString(), {});
        if (grid.cell(viewcol::Code, int(lines)).isEmpty() ||
            grid.cell(viewcol::BlankStock, int(lines)).isEmpty())
            qFatal("the grid does not hold the %ld lines with their stock", lines);
    };
    const auto bare = [&] {
        if (ordersbench::bareRows(data, OrderViewStore::linesSql(true)) != lines)
            qFatal("bare fetch failed");
    };
    load();
    int pages = paintpages::everyPage(grid); // every picture decoded once
    const std::shared_ptr<grid::ThumbnailCache> pictures = grid.columnPictures(viewcol::Picture);
    const int decodes = pictures->decodes();

    const double loadRatio =
        benchratio::compare("10,000 lines loaded with their stock", load, bare, "bench_orderview load", 5);
    const double scrollRatio = benchratio::compare(
        "10,000 lines loaded with their stock, then every page of the picture column painted",
        [&] {
            load();
            pages = paintpages::everyPage(grid);
        },
        bare, "bench_orderview loadpaint", 5);
    // The painting alone: every page with the parts' pictures against every page of the same grid
    // whose picture column shows none.
    const auto paintWith = [&](bool pictureColumn) {
        form.findChild<QCheckBox*>("CheckBox1")->setChecked(!pictureColumn);
        pages = paintpages::everyPage(grid);
    };
    const double paintRatio = benchratio::compare(
        "every page of 10,000 lines painted with the picture column", [&] { paintWith(true); },
        [&] { paintWith(false); }, "bench_orderview paint", 5);
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    std::printf("pages %d; resolver calls %d, decodes %d after the first scroll, %d after all runs\n", pages,
                pictures->resolverCalls(), decodes, pictures->decodes());
    std::printf("load ratio %.2f, load and scroll ratio %.2f, painting ratio %.2f\n", loadRatio, scrollRatio,
                paintRatio);
    return 0;
}
