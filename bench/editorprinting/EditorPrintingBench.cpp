// The order editor's spreadsheet order document: an order of 500 lines, each with its picture and
// a description, filled into the office's template (blocks of two rows, a row pair inserted per
// line, the picture scaled to its column) against libxlsxwriter writing the same cells and
// pictures into a new workbook, bare.
// Run: build/bench/bench_editorprinting (QT_QPA_PLATFORM=offscreen)
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <xlsxwriter.h>

#include "../support/BenchRatio.h"
#include "../support/OrdersBench.h"
#include "AppFolder.h"
#include "Gbk.h"
#include "PictureCache.h"
#include "SheetTemplates.h"
#include "Statement.h"
#include "TemplateWorkbook.h"
#include "ordermgr/editor/OrderDocument.h"
#include "ordermgr/editor/OrderEditorWindow.h"

using namespace ordermgr;

namespace {

// Each order line gets its own cached picture and one two-row block in the document.
const int Lines = benchratio::sized(500, 10);
// This width in characters is shared by the template's picture column and the bare workbook's
// picture column.
constexpr int PictureColumnChars = 20;

} // namespace

int main(int argc, char** argv) {
    ordersbench::Program program(argc, argv);
    OrderDataModule& data = program.office.data;
    {
        // Line i uses product code i, so pictures[i] below is the picture of line i.
        ordersbench::addOrderLines(data, "B500", Lines, ordersbench::productCode);
        ordersbench::addOrderHeader(data, "B500");
        data.IBTransaction3.commitRetaining();
    }
    // Every line's picture is in the cache already, as after the editor showed the order.
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString cache = picturecache::folder();
    QDir().mkpath(cache);
    QStringList pictures;
    // pictures keeps the cache file path for each line in line order; only the bare side reads it.
    for (int i = 0; i < Lines; ++i) {
        pictures << picturecache::cacheFileIn(cache, ordersbench::productCode(i));
        picture.save(pictures.last(), "JPG");
    }
    QDir().mkpath(AppFolder::filePath("打印模板/excel"));
    QFile keys(AppFolder::filePath("打印模板/list.txt"));
    // The key list is written GBK-encoded, and a failed open or write stops the program.
    if (!keys.open(QIODevice::WriteOnly) || keys.write(gbk::encode("客户=cstid\n单号=odid\n")) < 0)
        qFatal("list.txt");
    keys.close();
    sheettemplates::Template form;
    // Template rows and columns count from 1: row 1 is the header, and row 3 starts a block of two
    // rows per line. The bare side writes the same cells counting from 0, so line i lands on
    // 0-based row 2 + 2i, i.e. template row 3 + 2i.
    form.cells = {{1, 1, "{客户} {单号}"}, {3, 1, "$begin$2{产品编号}"},
                  {3, 2, "{数量}"},        {3, 3, "{单价}"},
                  {3, 4, "{描述}"},        {3, 5, "{图片}"}};
    // The bare side puts this formula in column 1 (0-based) at row 2 + 2 × Lines, just after the
    // last block.
    form.formulas = {{5, 2, "=SUM(B3:B4)"}};
    form.columnWidths = {{4, 30}, {5, PictureColumnChars}};
    const QString templatePath = AppFolder::filePath("打印模板/excel/bench.xlsx");
    if (!sheettemplates::make(templatePath, form))
        qFatal("template");

    OrderEditorWindow editor(data);
    editor.SetOrderId("B500");
    editor.setEditable(true);
    // The order is shown first so the editor's sheet holds the lines the document is built from.
    editor.showOrder();
    OrderDocument document(orderDocumentSources(data), editor.sheet());
    const QString bare = AppFolder::filePath("temp/bare.xlsx");
    int pictureWidth = 0;
    {
        // The scope closes the template workbook before timing starts; it is opened only to read
        // the width the template gives column 5.
        sheet::TemplateWorkbook workbook;
        if (!workbook.open(templatePath, AppFolder::filePath("temp/width.xlsx")))
            qFatal("%s", qPrintable(workbook.error()));
        pictureWidth = workbook.columnWidth(5);
    }
    const double ratio = benchratio::compare(
        "order document of 500 lines with pictures",
        [&] {
            if (!document.RenderExcelOrderReport("B500", templatePath))
                qFatal("%s", qPrintable(document.error()));
            // The result file is removed after each run, so every run writes a new one.
            QFile::remove(document.resultPath());
        },
        [&] {
            const QByteArray path = QFile::encodeName(bare);
            lxw_workbook* workbook = workbook_new(path.constData());
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
            worksheet_set_column(sheet, 3, 3, 30, nullptr);
            worksheet_set_column(sheet, 4, 4, PictureColumnChars, nullptr);
            worksheet_write_string(sheet, 0, 0, "C1 B500", nullptr);
            for (int i = 0; i < Lines; ++i) {
                const lxw_row_t row = lxw_row_t(2 + 2 * i);
                worksheet_write_string(sheet, row, 0, ordersbench::productCode(i).toUtf8().constData(),
                                       nullptr);
                worksheet_write_string(sheet, row, 1, "2", nullptr);
                worksheet_write_string(sheet, row, 2, "1.50", nullptr);
                worksheet_write_string(sheet, row, 3, QStringLiteral("描述 %1").arg(i).toUtf8().constData(),
                                       nullptr);
                lxw_image_options options = {};
                // The 120-pixel-wide picture is scaled to the column width on both axes, e.g. a
                // width of 150 gives a scale of 1.25.
                options.x_scale = options.y_scale = double(pictureWidth) / 120;
                worksheet_insert_image_opt(sheet, row, 4, QFile::encodeName(pictures.at(i)).constData(),
                                           &options);
            }
            worksheet_write_formula(sheet, lxw_row_t(2 + 2 * Lines), 1, "=SUM(B3:B4)", nullptr);
            // workbook_close is where the file is actually written; any error stops the program.
            if (workbook_close(workbook) != LXW_NO_ERROR)
                qFatal("libxlsxwriter");
            QFile::remove(bare);
        },
        "bench_editorprinting document", 5);
    std::printf("ratio: order document %.2f\n", ratio);
    return 0;
}
