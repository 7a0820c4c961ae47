#include <QDir>
#include <QFile>
#include <QMenu>

#include "AppFolder.h"
#include "EditorFixture.h"
#include "Gbk.h"
#include "PictureCache.h"
#include "SheetTemplates.h"
#include "TemplateWorkbook.h"
#include "ordermgr/editor/EditorPrintMenu.h"
#include "ordermgr/editor/EditorPrinting.h"

namespace {

// The editor's print menu over a test office: the report requests it hands to the report host,
// the HTML page written to temp/tmp.htm and the spreadsheets made from the office's templates,
// read back cell by cell.
class EditorPrintingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        openAs("li", AllRights);
    }

    static void write(const QString& name, const QByteArray& bytes) {
        const QString path = AppFolder::filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    // A cached line picture of the code, width × height pixels.
    static QString picture(const QString& code, int width, int height) {
        const QString folder = picturecache::folder();
        QDir().mkpath(folder);
        const QString path = picturecache::cacheFileIn(folder, code);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheettemplates::pngBytes(width, height));
        return path;
    }
    static void trigger(OrderEditorWindow* editor, const char* name) {
        auto* action = editor->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
        settle();
    }
    QStringList requests() const {
        QStringList texts;
        for (const auto& start : recorder.programs()) {
            EXPECT_EQ(QFileInfo(start.path).fileName(), "reporthost");
            texts << start.arguments.value(0);
        }
        return texts;
    }
    // The spreadsheet the editor opened last.
    QString openedWorkbook() const {
        return recorder.documents().isEmpty() ? QString() : recorder.documents().last().toLocalFile();
    }
    static void setCell(OrderEditorWindow* editor, int column, int line, const QString& text) {
        gridOf(editor)->cellModel()->setCell(column, OrderEditorSheet::firstRowOfLine(line), text);
    }
};

const QString OrderHeader = "视图条件=select * from ordertable where odid='Q''1';"
                            "视图条件2=select * from orderdtltable where id='Q''1';";
const QString RequestEnd = "打印组合=7;打印类型=%1;单据流水号=1;";

QString processSheet(const QString& code, const QString& quantity, int type = 1) {
    return "指定报表名=liuchengdan.fr3;视图条件=select * from ordertable where odid='Q''1';"
           "视图条件2=select * from orderdtltable where id='Q''1' and cpid='" +
           code + "';视图条件3=select pjyyb.*,guigeyunsuan(pjyyb.guige," + quantity + ")as guige2," +
           quantity + " as ddsl from pjyyb where cpbh='" + code +
           "';图片=select * from tupianb where bianh='" + code + "';视图条件4=select gyyyb.* ," + quantity +
           " as ddsl from gyyyb where cpbh='" + code + "';" + RequestEnd.arg(type);
}

// The order, the order with parts and processes and the process sheets as the report host gets
// them: the order number with a quote stays inside its literal, the grid's quantity goes in as a
// number, and 全部 asks after each sheet and stops at the first Cancel.
TEST_F(EditorPrintingTest, ReportRequestsAsTheHostGetsThem) {
    addOrder("Q'1");
    addLine("Q'1", "A", 2.5, 1, 1);
    addLine("Q'1", "B", 1, 1, 6);
    addLine("Q'1", "C", 3, 1, 11);
    OrderEditorWindow* editor = open("Q'1");
    ASSERT_TRUE(editor);

    trigger(editor, "N47");
    trigger(editor, "N210");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 1));
    trigger(editor, "N48");
    trigger(editor, "N52");
    EXPECT_EQ(
        requests(),
        QStringList({"指定报表名=order.fr3;" + OrderHeader + RequestEnd.arg(1),
                     "指定报表名=order2.fr3;" + OrderHeader +
                         "视图条件3=select * from pjyyb where cpbh in (select cpid from orderdtltable where "
                         "id='Q''1');视图条件4=select * from gyyyb where cpbh in (select cpid from "
                         "orderdtltable where id='Q''1');" +
                         RequestEnd.arg(1),
                     processSheet("A", "2.5"), processSheet("A", "2.5", 2)}));

    const qsizetype before = recorder.programs().size();
    responder.onMessage("点击“确定”显示下一个流程单。", ui::Button::Ok).once();
    responder.onMessage("点击“确定”显示下一个流程单。", ui::Button::Cancel);
    trigger(editor, "N49");
    EXPECT_EQ(requests().mid(before), QStringList({processSheet("A", "2.5"), processSheet("B", "1")}));
    int asked = 0;
    for (const auto& shown : responder.shown())
        asked += shown.request.text == "点击“确定”显示下一个流程单。" && shown.request.caption == "流程单";
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A quantity that is no number never reaches the SQL text; a missing report host is said.
TEST_F(EditorPrintingTest, ABadQuantityIsRefusedAndAMissingHostIsSaid) {
    addOrder("Q'1");
    addLine("Q'1", "A", 2, 1, 1);
    OrderEditorWindow* editor = open("Q'1");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 1));
    for (const QString& quantity : {"2,5", "1)as guige2 from rdb$database--", ""}) {
        SCOPED_TRACE(quantity.toStdString());
        setCell(editor, 4, 1, quantity);
        responder.onMessage("当前的数据行的数量不是有效数字。", ui::Button::Ok).once();
        trigger(editor, "N48");
        EXPECT_TRUE(recorder.programs().isEmpty());
    }
    setCell(editor, 4, 1, "2");
    recorder.setStartsSucceed(false);
    responder.onMessage("reporthost模块不存在。", ui::Button::Ok).once();
    trigger(editor, "N47");
    EXPECT_TRUE(responder.wasShown("reporthost模块不存在。"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// 报价单 through the button 打印: the header from list.txt and the order's row, escaped; a detail
// part with three pictures lays out three lines per copy, each {小计} its own line's, and a line
// without a price starts no copy.
TEST_F(EditorPrintingTest, HtmlPageLaysOutThreeLinesPerCopy) {
    addOrder("H1");
    office.exec("update ordertable set cstid = 'A&B' where odid = 'H1'");
    addLine("H1", "A", 2, 1.5, 1);
    addLine("H1", "B", 1, 5, 6);
    addLine("H1", "C", 4, 0.5, 11);
    addLine("H1", "D", 1, 9, 16);
    addLine("H1", "E", 3, 2, 21);
    write("打印模板/list.txt", gbk::encode("客户=cstid\n金额=$odbdjy\n"));
    write("打印模板/临时报表/报价单.htm",
          gbk::encode("<p>{客户}|{金额}|{临时总额}|{个人电子邮件}|{未知}</p><table>^<tr>"
                      "<td>{产品编号}/{小计}/{图片}</td><td>{产品编号}/{小计}/{图片}</td>"
                      "<td>{产品编号}/{小计}/{图片}/{描述}</td></tr>^</table>"));
    QStringList pictures;
    for (const QString code : {"A", "B", "C", "E"})
        pictures << picture(code, 10, 10);
    OrderEditorWindow* editor = open("H1");
    ASSERT_TRUE(editor);
    // A line shown without a price, as a user without 录入 sees its neighbours'.
    setCell(editor, 6, 4, "");
    setCell(editor, 7, 1, "第一行\r\n<b>");

    click(editor, "PrintButton");
    ASSERT_EQ(recorder.documents().size(), 1);
    const QString page = recorder.documents().first().toLocalFile();
    EXPECT_EQ(QFileInfo(page).fileName(), "tmp.htm");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = gbk::decode(file.readAll());
    EXPECT_EQ(html, "<p>A&amp;B|10|16.00|未设置|{未知}</p><table>"
                    "<tr><td>A/3.00/" +
                        pictures[0] + "</td><td>B/5.00/" + pictures[1] + "</td><td>C/2.00/" + pictures[2] +
                        "/第一行<BR>&lt;b&gt;</td></tr>"
                        "<tr><td>E/6.00/" +
                        pictures[3] + "</td><td>//</td><td>///描述E</td></tr></table>");
    EXPECT_TRUE(editor->findChild<QLabel*>("Label3")->isHidden());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

class EditorWorkbookTest : public EditorPrintingTest {
protected:
    // Makes the template under the office's folder.
    static void makeTemplate(const QString& name, const sheettemplates::Template& contents) {
        const QString path = AppFolder::filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(sheettemplates::make(path, contents));
    }
    void readBack(sheet::TemplateWorkbook& workbook) {
        const QString filled = openedWorkbook();
        ASSERT_FALSE(filled.isEmpty()) << "no workbook was opened";
        EXPECT_EQ(QFileInfo(filled).path() + "/", AppFolder::documentsFolder());
        ASSERT_TRUE(workbook.open(filled, QDir(QFileInfo(filled).path()).filePath("read.xlsx")))
            << workbook.error().toStdString();
    }
};

// An order document from the office's template (the folder written Excel, the menu's excel): the
// header cells filled and only they written, lines in blocks of two rows from the "$begin" row, a
// long description wrapped at its column's width pushing the later rows down, and the pictures at
// their cells as wide as their column.
TEST_F(EditorWorkbookTest, OrderDocumentFromATemplate) {
    addOrder("X1");
    addLine("X1", "A", 2, 1.5, 1);
    addLine("X1", "B", 3, 2, 6);
    write("打印模板/list.txt", gbk::encode("客户=cstid\n单号=odid\n"));
    sheettemplates::Template form;
    form.cells = {{1, 1, "{客户} / {单号}"}, {1, 2, "固定"},   {3, 1, "$begin$2{产品编号}"},
                  {3, 2, "{数量}"},          {3, 3, "{单价}"}, {3, 4, "{描述}"},
                  {3, 5, "{图片}"},          {6, 1, "合计"}};
    form.formulas = {{6, 2, "=SUM(B3:B4)"}};
    form.columnWidths = {{4, 10}, {5, 20}};
    makeTemplate("打印模板/Excel/外销单.xlsx", form);
    picture("A", 40, 20);
    picture("B", 40, 40);
    // The menu lists the folder's templates when the editor is made.
    OrderEditorWindow* editor = open("X1");
    ASSERT_TRUE(editor);
    setCell(editor, 7, 1, "短描述");
    setCell(editor, 7, 2, "这是一个很长的描述文字");
    QAction* item = nullptr;
    for (QAction* action : editor->findChild<QMenu*>("PopupMenu2")->findChildren<QAction*>())
        if (action->text() == "外销单")
            item = action;
    ASSERT_TRUE(item) << "the template has no entry";
    item->trigger();
    settle();

    sheet::TemplateWorkbook workbook;
    readBack(workbook);
    const struct {
        int row, column;
        QString text;
    } cells[] = {{1, 1, "C1 / X1"},    {1, 2, "固定"}, {3, 1, "A"}, {3, 2, "2"},    {3, 3, "1.50"},
                 {3, 4, "短描述"},     {3, 5, ""},     {5, 1, "B"}, {5, 2, "3"},    {5, 4, "这是一个很"},
                 {6, 4, "长的描述文"}, {7, 4, "字"},   {7, 1, ""},  {11, 1, "合计"}};
    for (const auto& cell : cells)
        EXPECT_EQ(workbook.cellText(cell.row, cell.column), cell.text)
            << sheet::TemplateWorkbook::columnName(cell.column).toStdString() << cell.row;
    EXPECT_EQ(workbook.cellFormula(11, 2), "SUM(B3:B4)");
    const auto pictures = workbook.pictures();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(QList<int>({pictures[0].row, pictures[0].column, pictures[1].row, pictures[1].column}),
              QList<int>({3, 5, 5, 5}));
    EXPECT_EQ(pictures[0].width, workbook.columnWidth(5));
    EXPECT_EQ(pictures[0].height, std::lround(workbook.columnWidth(5) / 2.0));
    EXPECT_EQ(pictures[1].height, workbook.columnWidth(5));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Without "$begin" the lines start in row 1, one row each.
TEST_F(EditorWorkbookTest, ATemplateWithoutBeginUsesRowOne) {
    addOrder("X2");
    addLine("X2", "A", 2, 1, 1);
    addLine("X2", "B", 3, 1, 6);
    write("打印模板/list.txt", QByteArray());
    makeTemplate("打印模板/excel/简单.xltx", {{{1, 1, "{产品编号}"}, {1, 2, "{数量}件"}}, {}, {}, true});
    OrderEditorWindow* editor = open("X2");
    ASSERT_TRUE(editor);
    EditorPrintMenu::of(*editor)->printing().printExcel(EditorPrinting::excelTemplates().value(0));
    sheet::TemplateWorkbook workbook;
    readBack(workbook);
    EXPECT_EQ(QStringList({workbook.cellText(1, 1), workbook.cellText(1, 2), workbook.cellText(2, 1),
                           workbook.cellText(2, 2)}),
              QStringList({"A", "2件", "B", "3件"}));
}

// The spreadsheet process sheet of the current line: {本月}, the parts for 2.5 pieces with their
// totals written "0.##", the picture across B to F.
TEST_F(EditorWorkbookTest, ProcessSheetOfTheCurrentLine) {
    addOrder("P1");
    addLine("P1", "A", 2.5, 1, 1);
    office.exec("insert into pjyyb(lineid, id, cpbh, pjbh, pjmc, shul, danwei, guige, yanse) "
                "values(1, 1, 'A', 'J1', '链', 2, 'PC', 'G1', '金')");
    office.exec("insert into pjyyb(lineid, id, cpbh, pjbh, pjmc, shul, danwei, guige, yanse) "
                "values(2, 2, 'A', 'J2', '扣', 3, 'PC', '', '')");
    write("打印模板/list.txt", QByteArray());
    sheettemplates::Template form;
    form.cells = {{1, 1, "{本月}"}, {2, 1, "{产品编号} x {数量}"}, {3, 1, "{材料明细}"}, {4, 1, "{图片}"}};
    form.columnWidths = {{2, 10}, {3, 10}, {4, 12}, {5, 10}, {6, 10}};
    makeTemplate("打印模板/自定义/流程单1.xlsx", form);
    picture("A", 50, 25);
    OrderEditorWindow* editor = open("P1");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 3));
    trigger(editor, "N43");

    sheet::TemplateWorkbook workbook;
    readBack(workbook);
    EXPECT_EQ(workbook.cellText(1, 1), QDate::currentDate().toString("yyyy-MM"));
    EXPECT_EQ(workbook.cellText(2, 1), "A x 2.5");
    EXPECT_EQ(workbook.cellText(3, 1),
              "配件编号：J1 配件名称：链 单款数量：2 单位：PC 规格：G1 颜色：金 总数量：5\n"
              "配件编号：J2 配件名称：扣 单款数量：3 单位：PC 规格： 颜色： 总数量：7.5");
    const auto pictures = workbook.pictures();
    ASSERT_EQ(pictures.size(), 1);
    int across = 0;
    for (int column = 2; column <= 6; ++column)
        across += workbook.columnWidth(column);
    EXPECT_EQ(QList<int>({pictures[0].row, pictures[0].column, pictures[0].width}),
              QList<int>({4, 1, across}));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace

namespace {

// A sheet that cannot be made says what failed and leaves no half-made workbook behind: a broken
// template, and a process sheet whose placeholder table cannot be read.
TEST_F(EditorWorkbookTest, AFailedSheetSaysWhatFailedAndLeavesNoWorkbook) {
    addOrder("F1");
    addLine("F1", "A", 2.5, 1, 1);
    write("打印模板/excel/坏.xlsx", "no workbook");
    makeTemplate("打印模板/自定义/流程单1.xlsx", {{{1, 1, "{材料明细}"}}});
    OrderEditorWindow* editor = open("F1");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 1));
    responder.onMessage("坏.xlsx", ui::Button::Ok).once();
    EditorPrintMenu::of(*editor)->printing().printExcel(AppFolder::findFile("打印模板/excel/坏.xlsx"));
    responder.onMessage("list.txt", ui::Button::Ok).once();
    trigger(editor, "N43");
    int failures = 0;
    for (const auto& shown : responder.shown())
        failures += shown.request.caption == "错误";
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(recorder.documents().isEmpty());
    EXPECT_TRUE(QDir(AppFolder::documentsFolder()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    EXPECT_TRUE(editor->findChild<QLabel*>("Label3")->isHidden());
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
