/*
 * Drives the products page of a fresh office as its administrator, with prepareOffice adding one
 * part P1, one product C1 whose only part line uses P1 twice, and one class entry, so the page
 * opens on C1. The helpers act as a user would: hovering by Enter and Leave events, typing key by
 * key into string-grid cells, and double-clicking combo boxes with optional modifiers. Menu
 * actions that open files or start programs are caught by the recorder. Each test ends by checking
 * that the responder met no dialog it was not told to answer.
 */
#include "JourneyFixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "DataGrid.h"
#include "SheetTemplates.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/SettingsLoader.h"

namespace {

// The products page's templates, list subsets, counts, flow sheet and BOM report, and its
// category lists, walked by the administrator of a fresh office.
class TemplatesJourney : public JourneyTest {
protected:
    // The fixture's own office is prepared first, so these rows go into its schema.
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,suxs) "
                "values('P1','扣','AB','CD','个',1,2.5,'开放')");
        execute("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,dalei,zhilei) "
                "values(1,'C1','发夹','开放','admin',current_date,'A发夹','小')");
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danwei,guige,yanse) "
                "values(1,'C1','P1','扣',2,'个','3mm','金')");
        // This single bdlei entry is the one class ComboBox11 shows, and the one the last test
        // deletes to reach the empty-list warning.
        execute("insert into fuzuxinxi(name,text) values('bdlei','A发夹')");
    }

    // The user moves the mouse onto a widget and away again.
    static void hover(QWidget* widget, bool onto) {
        // The events go straight to the widget, so the real cursor position plays no part; settle
        // lets the page resize and relabel before the caller checks.
        QEvent event(onto ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(widget, &event);
        settle();
    }
    // Keys typed into a cell of a string grid, ended with Enter.
    void typeIntoCell(grid::StringGrid* grid, int column, int row, const QString& text) {
        // An ASSERT failing here returns only from this helper, not from the test that called it.
        ASSERT_TRUE(grid->selectCell(column, row));
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        // The first key opens the cell's editor, which takes the keys after it.
        for (const QChar c : text) {
            // The focus widget is looked up again for every key, because after the first key the
            // cell's editor holds focus; the grid is the fallback while no widget has focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClicks(target, QString(c));
        }
        // Return goes to the same editor and commits the text to the cell.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
        settle();
    }
    void doubleClickBox(QComboBox* box, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_TRUE(box);
        // With Qt::ControlModifier this is the delete gesture of the class list; without modifiers
        // it is the add gesture.
        QTest::mouseDClick(box->lineEdit(), Qt::LeftButton, modifiers);
        settle();
        activate();
    }
};

TEST_F(TemplatesJourney, ATemplateIsMadeInItsWindowAndNamedOnTheProductsPage) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    // The wait gives the page time to display its first record, which is C1.
    settle(400);
    ASSERT_EQ(find<QLineEdit>("Edit69")->text(), QStringLiteral("C1"));

    // The warehouse page has a Label16 of its own.
    auto* label = form->productsPage()->findChild<QLabel*>("Label16");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("模板…"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("模板管理"));
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    auto* window = find<QWidget>("muban_Form");
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("模板编辑"));

    // The header by cell, the lines by keys: codes come out upper case.
    auto* header = window->findChild<grid::StringGrid*>("StringGrid1");
    auto* lines = window->findChild<grid::StringGrid*>("StringGrid2");
    // Row 1 of the header grid takes the template name; rows of the lines grid take a code in
    // column 0 and a count in column 1.
    typeIntoCell(header, 0, 1, "SUMMER");
    typeIntoCell(lines, 0, 1, "c1");
    typeIntoCell(lines, 1, 1, "2");
    typeIntoCell(lines, 0, 2, "x9");
    EXPECT_EQ(lines->cell(0, 1), QStringLiteral("C1"));
    // No once() here, so this answer stays in place however often the box appears.
    responder.onMessage(QStringLiteral("添加成功。显示了最新的10个。"), ui::Button::Ok);
    auto* add = window->findChild<QPushButton*>("Button6");
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    EXPECT_EQ(value("select MBMC from MUBAN").toString(), QStringLiteral("SUMMER"));
    // count returns the query's first value, so this reads SL itself: the typed 2 for C1, and 1
    // for X9, whose count cell was left empty.
    EXPECT_EQ(count("select SL from MUBANMINGXI where CPBH='C1'"), 2);
    EXPECT_EQ(count("select SL from MUBANMINGXI where CPBH='X9'"), 1);
    // Hiding the template window and activating the main one puts the products page back in front
    // before the hover.
    window->hide();
    activate();

    // The label names the templates while the mouse is on it, over the colour lists.
    hover(label, true);
    EXPECT_EQ(label->text(), QStringLiteral("SUMMER 数量:2 "));
    // While hovered, the label widens from 39 to 327 and covers the colour lists, which are hidden
    // until it shrinks again.
    EXPECT_EQ(label->width(), 327);
    EXPECT_FALSE(find<QComboBox>("ComboBox13")->isVisible());
    hover(label, false);
    EXPECT_EQ(label->width(), 39);
    // Narrow again, it holds its caption, not the start of the hint.
    EXPECT_EQ(label->text(), QStringLiteral("模板…"));
    EXPECT_TRUE(find<QComboBox>("ComboBox13")->isVisible());
    // A second hover shows the hint comes back after the label has been narrowed once.
    hover(label, true);
    EXPECT_EQ(label->text(), QStringLiteral("SUMMER 数量:2 "));
    hover(label, false);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(TemplatesJourney, ListsCountsFlowSheetAndBomReportFromTheContextMenu) {
    // The flow-sheet template lives in the office home's custom folder: cell (1,1) holds the
    // product-code placeholder, cell (2,1) the material-details one.
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("打印模板/自定义")));
    ASSERT_TRUE(sheettemplates::make(home() + QStringLiteral("打印模板/自定义/流程单1.xlsx"),
                                     {{{1, 1, "{产品编号}"}, {2, 1, "{材料明细}", true}}}));
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    focus("Edit69");

    chooseFromContextMenu(QStringLiteral("显示……/最新创建的20个资料"));
    EXPECT_EQ(find<grid::DataGrid>("DBGridEh10")->toolTip(), QStringLiteral("显示最新创建的资料"));
    // The answer "2,5" asks for five products from the second on; the office has only C1, so the
    // grid ends empty.
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), QStringLiteral("2,5")).once();
    chooseFromContextMenu(QStringLiteral("显示……/按创建日期排序指定的X个资料……"));
    EXPECT_EQ(find<grid::DataGrid>("DBGridEh10")->model()->rowCount(), 0);

    // Answers are registered before the menu entry because the box opens while the entry runs.
    responder.onMessage(QStringLiteral("样品总数为：1 款。"), ui::Button::Ok).once();
    chooseFromContextMenu(QStringLiteral("统计样品总数"));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("样品总数为：1 款。")));

    chooseFromContextMenu(QStringLiteral("查看BOM表/Excel 格式流程单"));
    // The recorder keeps the filled workbook instead of opening it, so its cells can be read back.
    ASSERT_EQ(recorder.documents().size(), 1);
    sheet::TemplateWorkbook sheet;
    ASSERT_TRUE(sheet.open(recorder.documents().first().toLocalFile(), home() + "check.xlsx"));
    EXPECT_EQ(sheet.cellText(1, 1), QStringLiteral("C1"));
    // The single P1 line fills the details cell: 2 per product, and 2 in total.
    EXPECT_EQ(sheet.cellText(2, 1),
              QStringLiteral("配件编号：P1 配件名称：扣 单款数量：2 单位：个 规格：3mm 颜色：金 总数量：2"));

    chooseFromContextMenu(QStringLiteral("打印BOM表"));
    responder.onInput(QStringLiteral("个数："), QStringLiteral("4")).once();
    chooseFromContextMenu(QStringLiteral("计算并打印BOM表……"));
    // Both BOM entries start a program, recorded in order; the first argument carries the query
    // with the count: 1 for the plain print, and 4 as answered for the computed one.
    ASSERT_EQ(recorder.programs().size(), 2);
    EXPECT_TRUE(recorder.programs()[0].arguments.value(0).contains(
        QStringLiteral("1 as sl from bombiao where cpbh='C1'")));
    EXPECT_TRUE(recorder.programs()[1].arguments.value(0).contains(
        QStringLiteral("4 as sl from gyyyb where cpbh='C1'")));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(TemplatesJourney, TheClassListRefusesLongEntriesSetsCoefficientsAndWarnsWhenEmptied) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    settle(400);
    auto* classes = find<QComboBox>("ComboBox11");
    ASSERT_EQ(classes->currentText(), QStringLiteral("A发夹"));

    // Thirteen bytes are one too many.
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("ABC一二三四五")).once();
    responder.onMessage(QStringLiteral("最多允许12个字符，一个汉字算两个字符。"), ui::Button::Ok).once();
    doubleClickBox(classes);
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='bdlei'"), 1);

    // "SET3" sets the shown class's coefficient and adds no entry.
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("SET3")).once();
    doubleClickBox(classes);
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("设置系数成功"))) << lastNotice().toStdString();
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='bdlei'"), 1);
    // The coefficient is stored inside the existing entry's text as "~3;", so the row count stays
    // 1.
    EXPECT_TRUE(
        value("select text from fuzuxinxi where name='bdlei'").toString().contains(QStringLiteral("~3;")));
    EXPECT_EQ(classes->count(), 1);

    // Picking or typing a class offers the save.
    QAction* save = form->Commands->SaveButton;
    // Save is switched off first, so its enabling afterwards can only come from the choice.
    save->setEnabled(false);
    choose(classes, classes->itemText(0));
    EXPECT_TRUE(save->isEnabled());
    save->setEnabled(false);
    auto* plating = find<QComboBox>("ComboBox13");
    plating->lineEdit()->setFocus();
    QTest::keyClicks(plating->lineEdit(), "Au");
    settle();
    EXPECT_TRUE(save->isEnabled());

    // Ctrl and a double click delete the last class, with the warning.
    responder.onMessage(QStringLiteral("您删除了全部的大类"), ui::Button::Ok).once();
    // The answer matches on the start of the warning; wasShown then checks its full wording.
    doubleClickBox(classes, Qt::ControlModifier);
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='bdlei'"), 0);
    EXPECT_TRUE(responder.wasShown(QStringLiteral("您删除了全部的大类，请及时添加新大类")));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
