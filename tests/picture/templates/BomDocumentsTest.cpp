/*
 * Exercises BomDocuments three ways: the request text handed to the report host for BOM printing,
 * the parts text that lists a product's part lines with totals multiplied by a count, and the
 * filling of a spreadsheet flow-sheet template with product fields, that parts text and the stored
 * picture. The fixture attaches a ProductEditor and then builds BomDocuments on the fixture's
 * transaction, data and that editor, so the commands read whatever product show() last put in the
 * editor. Started programs and opened documents are read back from the recorder. Each dialog is
 * answered by a responder expectation registered beforehand, and a once() expectation is used up
 * by a single dialog.
 */
#include "TemplatesFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "AppFolder.h"
#include "BomPartsText.h"
#include "Recorder.h"
#include "SheetTemplates.h"
#include "TemplateWorkbook.h"
#include "picture/materials/PictureStore.h"
#include "picture/products/ProductEditor.h"
#include "picture/templates/BomDocuments.h"

namespace {

class BomDocumentsTest : public TemplatesFixture {
protected:
    // The base SetUp runs first so data is ready before the editor is attached, and BomDocuments
    // is created only after the attach because it is given the attached editor.
    void SetUp() override {
        TemplatesFixture::SetUp();
        // The last argument returns a fixed user name; the two before it are left empty.
        editor.attach(data, nullptr, {}, [] { return QStringLiteral("boss"); });
        documents = std::make_unique<BomDocuments>(data.IBTransaction1, data, editor);
    }

    void addPartLine(int productId, const QString& code, const QString& part, int quantity,
                     const QString& name, const QString& specification, const QString& colour) {
        // Values are bound by name, so quotes in codes need no escaping; the unit is always 个, as
        // the parts texts below show, and the line carries the product's id as well as its code.
        exec(
            "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danwei,guige,yanse) values(:id,:c,:p,:n,:q,'个',:g,:y)",
            {{"id", productId},
             {"c", code},
             {"p", part},
             {"n", name},
             {"q", quantity},
             {"g", specification},
             {"y", colour}});
    }
    // The product shown in the editor, as the products page shows it.
    void show(const QString& code, const QString& price, const QString& remark) {
        editor.showField("cpbh", code);
        editor.typeField("price", price);
        editor.typeField("sming", remark);
    }
    // No separator is added, so the name is appended to office.home() exactly as given, the same
    // way the picture file path is built below.
    QString templatePath(const QString& name) const { return office.home() + name; }

    ProductEditor editor;
    std::unique_ptr<BomDocuments> documents;
    ui::Recorder recorder;
};

TEST_F(BomDocumentsTest, TheBomRequestsAreTheReportHostsTextsWithTheCodeAsALiteral) {
    // With count 1 the count appears both as "1 as sl" and inside GUIGEYUNSUAN, every clause
    // filters on the quoted code, and the final false gives 打印类型=1 where true gives 打印类型=2.
    EXPECT_EQ(BomDocuments::bomRequest("bom档案.fr3", "C1", 1, false),
              QStringLiteral(
                  "指定报表名=bom档案.fr3;视图条件=select bombiao.*,1 as sl from bombiao where cpbh='C1';"
                  "视图条件2=select pjyyb.*,GUIGEYUNSUAN(pjyyb.guige,1) as guige2,1 as sl from pjyyb where "
                  "cpbh='C1';视图条件3=select gyyyb.*,1 as sl from gyyyb where cpbh='C1';图片=select * from "
                  "tupianb where bianh='C1';打印组合=7;打印类型=1;单据流水号=1;"));

    // The code holds a single quote, which every request below must carry doubled.
    show("A'1", "9.9", "");
    responder.onInput(QStringLiteral("个数："), "3").once();
    // Template index 2 names bom档案-2.fr3 where index 0 names bom档案.fr3; this call uses up the
    // prompt, so its count 3 replaces 1 in both sl and GUIGEYUNSUAN and the code appears as
    // 'A''1', while the request still ends with 打印类型=1.
    documents->BOM1Click(2, true);
    // No count is asked here, and the text equals bomRequest with count 1 and true, so it ends
    // with 打印类型=2.
    documents->BOM3Click(0);
    // With false as the second argument no count is asked for, giving the plain request with count
    // 1.
    documents->BOM1Click(0, false);
    ASSERT_EQ(recorder.programs().size(), 3);
    // Each command starts the report host with the whole request as its only argument.
    for (const auto& start : recorder.programs()) {
        EXPECT_TRUE(start.path.endsWith("/reporthost")) << start.path.toStdString();
        ASSERT_EQ(start.arguments.size(), 1);
    }
    EXPECT_EQ(
        recorder.programs()[0].arguments[0],
        QStringLiteral(
            "指定报表名=bom档案-2.fr3;视图条件=select bombiao.*,3 as sl from bombiao where "
            "cpbh='A''1';视图条件2=select pjyyb.*,GUIGEYUNSUAN(pjyyb.guige,3) as guige2,3 as sl from "
            "pjyyb where cpbh='A''1';视图条件3=select gyyyb.*,3 as sl from gyyyb where "
            "cpbh='A''1';图片=select * from tupianb where bianh='A''1';打印组合=7;打印类型=1;单据流水号=1;"));
    EXPECT_EQ(recorder.programs()[1].arguments[0], BomDocuments::bomRequest("bom档案.fr3", "A'1", 1, true));
    EXPECT_TRUE(recorder.programs()[1].arguments[0].endsWith(QStringLiteral(";打印类型=2;单据流水号=1;")));
    EXPECT_EQ(recorder.programs()[2].arguments[0], BomDocuments::bomRequest("bom档案.fr3", "A'1", 1, false));

    // An empty count cancels; a count that is no number is refused; nothing is started.
    responder.onInput(QStringLiteral("个数："), "").once();
    documents->BOM1Click(1, true);
    responder.onInput(QStringLiteral("个数："), "3个").once();
    documents->BOM1Click(1, true);
    EXPECT_EQ(recorder.programs().size(), 3);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(BomDocumentsTest, ThePartsTextHasOneLinePerPartLine) {
    // The name " 扣 " is padded on both sides and comes out trimmed in the text.
    const int id = addProduct("C1");
    addPartLine(id, "C1", "P1", 2, " 扣 ", "3mm", "金");
    addPartLine(id, "C1", "P2", 1, "链", "", "银");
    addPartLine(addProduct("C2"), "C2", "P9", 5, "别的", "", "");
    // Each total is the single quantity times the count: 2 × 3 = 6 and 1 × 3 = 3; C2's line P9 is
    // left out, and an empty specification still prints its label.
    EXPECT_EQ(bomparts::BomPartsText(data.IBTransaction1, "C1", 3),
              QStringLiteral("配件编号：P1 配件名称：扣 单款数量：2 单位：个 规格：3mm 颜色：金 总数量：6\n"
                             "配件编号：P2 配件名称：链 单款数量：1 单位：个 规格： 颜色：银 总数量：3\n"));
    // An unknown code, even one with a quote, yields an empty text rather than an error.
    EXPECT_EQ(bomparts::BomPartsText(data.IBTransaction1, "C'1", 1), QString());
}

TEST_F(BomDocumentsTest, TheFlowSheetFillsThePlaceholdersAndPlacesThePictureOneRowLower) {
    const int id = addProduct("C1");
    addPartLine(id, "C1", "P1", 2, "扣", "3mm", "金");
    addPartLine(id, "C1", "P2", 1, "链", "", "银");
    // A 300 by 150 picture is stored for C1, so its placed height must keep the 2:1 shape.
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString pictureFile = office.home() + "c1.jpg";
    ASSERT_TRUE(picture.save(pictureFile, "JPEG"));
    ASSERT_TRUE(PictureStore(data).store("C1", pictureFile));

    const QString form = templatePath("流程单1.xltx");
    // Each cell entry is row, column, text; the {4, 20} entry widens column D, which the picture
    // anchor below measures at 145 pixels.
    ASSERT_TRUE(sheettemplates::make(form, {{{1, 1, "流程单"},
                                             {2, 2, "编号：{产品编号} 数量：{数量}{单位}"},
                                             {3, 3, "{材料明细}", true},
                                             {4, 4, "{图片下行}"},
                                             {6, 2, "{单价} {描述} {不认识}"},
                                             {51, 1, "{产品编号}"}},
                                            {{4, 20}},
                                            {},
                                            true}));
    // The remark is typed with spaces on both sides, and no count is asked, so 数量 comes out as 1.
    show("C1", "12.5", "  样品  ");
    documents->FillExcelFlowSheet("C1", form);

    ASSERT_EQ(recorder.documents().size(), 1);
    const QString filled = recorder.documents().first().toLocalFile();
    // The copy is named after the template and the code and lies in the documents folder.
    EXPECT_TRUE(filled.startsWith(AppFolder::documentsFolder() + QStringLiteral("流程单-C1-")))
        << filled.toStdString();
    EXPECT_TRUE(filled.startsWith(office.home())) << "kept with the office's documents";
    sheet::TemplateWorkbook result;
    ASSERT_TRUE(result.open(filled, office.home() + "check.xlsx")) << result.error().toStdString();
    EXPECT_EQ(result.cellText(1, 1), QStringLiteral("流程单"));
    // One unit fills {数量}{单位} as 1个, and the parts totals use a count of 1.
    EXPECT_EQ(result.cellText(2, 2), QStringLiteral("编号：C1 数量：1个"));
    EXPECT_EQ(result.cellText(3, 3).split('\n', Qt::SkipEmptyParts),
              QStringList({"配件编号：P1 配件名称：扣 单款数量：2 单位：个 规格：3mm 颜色：金 总数量：2",
                           "配件编号：P2 配件名称：链 单款数量：1 单位：个 规格： 颜色：银 总数量：1"}));
    EXPECT_EQ(result.cellText(4, 4), QString());
    // Price, a space and the remark keep the remark's two leading spaces, no trailing space
    // remains, and the unknown {不认识} is emptied.
    EXPECT_EQ(result.cellText(6, 2), QStringLiteral("12.5   样品"));
    EXPECT_EQ(result.cellText(51, 1), QStringLiteral("{产品编号}")); // beyond the 50 rows looked at

    const auto anchors = sheettemplates::anchors(sheettemplates::part(filled, "xl/drawings/drawing1.xml"));
    ASSERT_EQ(anchors.size(), 1);
    // Anchor rows and columns count from zero, so row 4, column 3 is cell D5.
    EXPECT_EQ(anchors[0].row, 4); // row 5, one lower than the placeholder
    EXPECT_EQ(anchors[0].column, 3);
    EXPECT_EQ(anchors[0].cx, 145 * 9525); // the width of column D
    // The height keeps the picture's 2:1 shape: 145 / 2 = 72.5, rounded up to 73; 9525 EMUs make
    // one pixel at 96 DPI.
    EXPECT_EQ(anchors[0].cy, 73 * 9525);
    // The picture is embedded in the workbook itself.
    EXPECT_FALSE(sheettemplates::part(filled, "xl/media/image1.jpeg").isEmpty());
    // Nothing is left in the program's folder.
    EXPECT_FALSE(QFile::exists(office.home() + "p.bmp"));
}

TEST_F(BomDocumentsTest, TheFlowSheetInTheCellSpansColumnsBToF) {
    addProduct("C1");
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString pictureFile = office.home() + "c1.jpg";
    ASSERT_TRUE(picture.save(pictureFile, "JPEG"));
    ASSERT_TRUE(PictureStore(data).store("C1", pictureFile));
    const QString form = templatePath("flow.xlsx");
    // The {图片} placeholder sits in A10 and only column B is widened to 20.
    ASSERT_TRUE(sheettemplates::make(form, {{{10, 1, "{图片}"}}, {{2, 20}}}));
    documents->FillExcelFlowSheet("C1", form);
    ASSERT_EQ(recorder.documents().size(), 1);
    const auto anchors = sheettemplates::anchors(
        sheettemplates::part(recorder.documents().first().toLocalFile(), "xl/drawings/drawing1.xml"));
    ASSERT_EQ(anchors.size(), 1);
    // {图片} keeps the picture in its own row, zero-based 9 for row 10, unlike {图片下行}.
    EXPECT_EQ(anchors[0].row, 9);
    // The width spans column B at 145 pixels plus C to F at 64 pixels each: 145 + 4 × 64 = 401
    // pixels; the square picture makes the height equal.
    EXPECT_EQ(anchors[0].cx, (145 + 4 * 64) * 9525);
    EXPECT_EQ(anchors[0].cy, anchors[0].cx);
}

TEST_F(BomDocumentsTest, AMissingTemplateOrSpreadsheetProgramIsTold) {
    addProduct("C1");
    show("C1", "1", "");
    // Named with its folder and how to make it.
    responder.onMessage(QStringLiteral("模板文件不存在：流程单1.xlsx"), ui::Button::Ok).once();
    // The message must name the missing 流程单1.xlsx and also contain the folder 打印模板/自定义, and no
    // document is produced.
    documents->Excel1Click();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("打印模板/自定义")));
    EXPECT_TRUE(recorder.documents().isEmpty());

    // The template is looked up in the office's folder, .xltx or .xlsx, without regard to case.
    ASSERT_TRUE(QDir(office.home()).mkpath("打印模板/自定义"));
    // An upper-case extension under the office's 打印模板/自定义 folder is still found.
    ASSERT_TRUE(
        sheettemplates::make(office.home() + "打印模板/自定义/流程单1.XLSX", {{{1, 1, "{产品编号}"}}}));
    // Without a spreadsheet program the sheet stays in the documents folder and the user is told
    // where.
    recorder.setStartsSucceed(false);
    responder.onMessage(QStringLiteral("工作簿已保存"), ui::Button::Ok).once();
    documents->Excel1Click();
    ASSERT_EQ(recorder.documents().size(), 1);
    const QString kept = recorder.documents().first().toLocalFile();
    EXPECT_TRUE(kept.startsWith(AppFolder::documentsFolder())) << kept.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The message shows the kept path with the platform's native separators.
    EXPECT_TRUE(responder.wasShown(QDir::toNativeSeparators(kept)));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
