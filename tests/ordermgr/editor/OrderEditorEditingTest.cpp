#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include "CostFormulas.h"
#include "DisplayFormat.h"
#include "EditorFixture.h"
#include "ordermgr/core/LabelPrices.h"
#include "ordermgr/editor/EditorLookups.h"

namespace {

// The editor's catalogue: the fee rows the price formula needs and products with their costs.
class EditingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The picture of a code with none of its own.
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QDir().mkpath(office.office.path("打印模板"));
        ASSERT_TRUE(picture.save(office.office.path("打印模板/default.jpg"), "JPG"));
    }
    void addFeeRows() {
        for (const auto& [name, rate] : {std::pair{"xiaosoufei", "10"},
                                         {"guanlifei", "5"},
                                         {"caiwufei", "3"},
                                         {"shuiwufei", "17"},
                                         {"tiaomaxishu", "3"}})
            office.exec("insert into fuzuxinxi(name, text) values(:n, :t)", {{"n", name}, {"t", rate}});
    }
    void addProduct(int id, const QString& code, double netCost, const QString& description = {}) {
        office.exec("insert into bombiao(id, cpbh, mingc, qtft, zong, sming) values(:id, :c, 'x', 1, :z, :s)",
                    {{"id", id}, {"c", code}, {"z", netCost}, {"s", description}});
    }
    // The login reads the office's stored formulas; the price tests use the default ones.
    void openWithDefaultFormulas() {
        openAs("li", AllRights);
        costformulas::LoadStoredFormulas({});
    }
    QString price(const QString& code) {
        return displayformat::formatNumber(ordermgr::LabelPrices(office.data.IBTransaction3).fromBom(code),
                                           "0.00");
    }
    static QListWidget* list(OrderEditorWindow* editor) {
        return editor->findChild<QListWidget*>("ListBox1");
    }
    static QStringList codesListed(OrderEditorWindow* editor) {
        QStringList codes;
        for (int i = 0; i < list(editor)->count(); ++i)
            codes << list(editor)->item(i)->text().section(' ', 0, 0);
        return codes;
    }
    // Waits out the pause the product list waits for after the last key.
    static void waitForList(OrderEditorWindow* editor) {
        QTest::qWait(OrderEditorWindow::ProductListDelayMs + 50);
        settle();
        (void)editor;
    }
    static QStringList undo(OrderEditorWindow* editor) { return editor->sheet().undoStack(); }
};

// The set codes a process note names, and how each is looked up in the catalogue.
TEST(EditorLookupsScan, SetCodesOfAProcessNote) {
    const struct {
        QString note;
        QStringList codes;
    } cases[] = {
        {"AB12345/cd-67890", {"AB12345", "CD-67890"}}, // "/" ends a code; "-" after two letters counts
        {"abc1234;x", {"ABC1234"}},                    // a lone letter at the end is no code
        {"A1234 AB123 ABCD1234 ", {}},                 // one letter, three digits, four letters
        {"电镀AB1234金", {"AB1234"}},                  // any other character ends a code
        {"X-AB1234", {"AB1234"}},                      // "-" after one letter starts again
        {"配AB12", {"AB12"}},                          // the end of the note takes any letters and digits
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorLookups::ScanSetCodes(c.note), c.codes) << c.note.toStdString();

    const std::pair<QString, QString> lookups[] = {
        {"AB123", "AB-00123"}, {"AB1234", "AB-01234"},  {"AB-12345", "AB-12345"},
        {"A1234", "A01234"},   {"ABC1234", "AB-C1234"},
    };
    for (const auto& [code, looked] : lookups)
        EXPECT_EQ(EditorLookups::SetCodeForLookup(code), looked) << code.toStdString();
}

// A line typed while 同时显示图片 is unticked has no picture; ticked again, the line shows its
// picture without the editor being opened again.
TEST_F(EditingTest, PicturesComeBackWhenShowPicturesIsTickedAgain) {
    addFeeRows();
    addProduct(1, "ZZ-100", 3);
    openWithDefaultFormulas();
    addOrder("P1");
    OrderEditorWindow* editor = open("P1");
    auto* pictures = editor->findChild<QCheckBox*>("CheckBox2");
    ASSERT_TRUE(pictures->isChecked());
    QTest::mouseClick(pictures, Qt::LeftButton);
    ASSERT_FALSE(pictures->isChecked());
    type(editor, 2, 1, "ZZ-100");
    EXPECT_TRUE(gridOf(editor)->picture(1, 1).isNull());
    QTest::mouseClick(pictures, Qt::LeftButton);
    ASSERT_TRUE(pictures->isChecked());
    EXPECT_FALSE(gridOf(editor)->picture(1, 1).isNull());
}

// A cleared line given back by 上一步 shows its picture again.
TEST_F(EditingTest, UndoingAClearedLineBringsItsPictureBack) {
    addFeeRows();
    addProduct(1, "ZZ-100", 3);
    openWithDefaultFormulas();
    addOrder("P1");
    OrderEditorWindow* editor = open("P1");
    type(editor, 2, 1, "ZZ-100");
    // The line's picture shown (同时显示图片 ticked again shows every line's).
    auto* pictures = editor->findChild<QCheckBox*>("CheckBox2");
    QTest::mouseClick(pictures, Qt::LeftButton);
    QTest::mouseClick(pictures, Qt::LeftButton);
    ASSERT_FALSE(gridOf(editor)->picture(1, 1).isNull());
    editor->sheet().ClearEditorLine(1);
    ASSERT_TRUE(gridOf(editor)->picture(1, 1).isNull());
    click(editor, "UndoButton");
    EXPECT_EQ(cell(editor, 2, 1), "ZZ-100");
    EXPECT_FALSE(gridOf(editor)->picture(1, 1).isNull());
}

// Typing AB12 in the code column lists at most 25 catalogue codes containing it, refreshed after
// each key; picking one fills price and unit, keeps the description typed and loads the picture.
TEST_F(EditingTest, ProductListWhileTypingAndPicking) {
    addFeeRows();
    for (int i = 1; i <= 30; ++i)
        addProduct(i, QString("AB12%1").arg(i, 3, 10, QChar('0')), i, "说明" + QString::number(i));
    addProduct(40, "XAB1299", 3);
    addProduct(41, "AB-1200", 3);
    addProduct(42, "CD0001", 3);
    openWithDefaultFormulas();
    addOrder("P1");
    OrderEditorWindow* editor = open("P1");
    type(editor, 7, 1, "客户的描述");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 1));
    gridOf(editor)->setFocus();
    for (const char* key : {"a", "b", "1", "2"})
        QTest::keyClicks(QApplication::focusWidget(), key);
    settle();
    EXPECT_EQ(cell(editor, 2, 1), "AB12");
    EXPECT_EQ(editor->listTag(), 0) << "the list waits for a pause in the typing";
    waitForList(editor);
    ASSERT_EQ(editor->listTag(), 2);
    const QStringList codes = codesListed(editor);
    EXPECT_EQ(codes.size(), 25);
    const int rowHeight = list(editor)->sizeHintForRow(0);
    const int fullHeight = list(editor)->height();
    EXPECT_GE(fullHeight, 4 * rowHeight);
    for (const QString& code : codes)
        EXPECT_TRUE(code.contains("AB12")) << code.toStdString();
    EXPECT_FALSE(codes.contains("AB-1200"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    settle();
    waitForList(editor);
    EXPECT_EQ(cell(editor, 2, 1), "AB1203");
    EXPECT_EQ(codesListed(editor), QStringList{"AB12030"});
    EXPECT_LT(list(editor)->height(), fullHeight) << "the list shrinks to its rows";
    EXPECT_GE(list(editor)->height(), rowHeight);

    // No code contains the text: no empty list stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    settle();
    waitForList(editor);
    EXPECT_EQ(editor->listTag(), 0);
    EXPECT_FALSE(list(editor)->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    settle();
    waitForList(editor);
    ASSERT_EQ(codesListed(editor), QStringList{"AB12030"});
    const QString entry = list(editor)->item(0)->text();
    EXPECT_TRUE(entry.startsWith("AB12030 " + price("AB12030").leftJustified(8, ' '))) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith("^说明30")) << entry.toStdString();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), list(editor));
    QTest::keyClick(list(editor), Qt::Key_Return);
    settle();
    EXPECT_EQ(editor->listTag(), 0);
    EXPECT_EQ(cell(editor, 2, 1), "AB12030");
    EXPECT_EQ(cell(editor, 6, 1), price("AB12030"));
    EXPECT_EQ(cell(editor, 5, 1), "Pcs.");
    EXPECT_EQ(cell(editor, 7, 1), "客户的描述");
    EXPECT_EQ(gridOf(editor)->currentColumn(), 4);
    EXPECT_FALSE(gridOf(editor)->picture(1, 1).isNull()) << "the default picture stands in";

    type(editor, 4, 1, "3");
    responder.onMessage("数据没有改动", ui::Button::Ok);
    click(editor, "ToolButton1");
    EXPECT_EQ(stored("P1", "AB12030", "cpdw").toString(), "Pcs.");
    EXPECT_EQ(stored("P1", "AB12030", "cpms").toString(), "客户的描述");
}

// The price of a typed code: the product of exactly that code, else the first code containing
// it in code order; "-" goes in after two leading letters.
TEST_F(EditingTest, LookupProductPricePrefersTheExactCode) {
    addFeeRows();
    addProduct(1, "AZZ-100", 1);
    addProduct(2, "ZZ-100", 2);
    addProduct(3, "ZZ-1000", 3);
    addProduct(4, "QQ-5", 4);
    openWithDefaultFormulas();
    addOrder("L1");
    OrderEditorWindow* editor = open("L1");
    const struct {
        QString typed;
        QString found;
    } cases[] = {
        {"ZZ-100", "ZZ-100"}, {"ZZ100", "ZZ-100"}, {"Z-100", "AZZ-100"},
        {"QQ5", "QQ-5"},      {"NOPE", ""},        {"' or ''='", ""},
    };
    for (const auto& c : cases) {
        const EditorLookups::Price found = editor->lookups().LookupProductPrice(c.typed);
        EXPECT_EQ(found.foundCode, c.found) << c.typed.toStdString();
        EXPECT_EQ(found.text, c.found.isEmpty() ? "编号不存在" : price(c.found)) << c.typed.toStdString();
    }
    EXPECT_NE(price("ZZ-100"), price("AZZ-100")) << "the cases do not tell the products apart";
}

// Smart fill: quantity 1, the unit of the line above, the catalogue price, "编号过短" and
// "编号不存在"; the lines it fills are changed lines that 保存 stores, their old texts one undo group.
TEST_F(EditingTest, SmartFillMarksItsLinesAndSaveStoresThem) {
    addFeeRows();
    addProduct(1, "ZZ-100", 2);
    openAs("li", AllRights);
    addOrder("S1");
    addLine("S1", "ZZ-100", 2, 0, 1, {{"cpdw", ""}});
    OrderEditorWindow* editor = open("S1");
    EXPECT_EQ(cell(editor, 5, 1), "");
    click(editor, "ToolButton8");
    EXPECT_EQ(cell(editor, 5, 1), "Pcs.");
    EXPECT_EQ(cell(editor, 6, 1), "0.00") << "a price there stays";
    EXPECT_EQ(cell(editor, 10, 1), "ZZ-100");
    EXPECT_TRUE(tool(editor, "ToolButton1")->isEnabled());
    EXPECT_EQ(undo(editor), QStringList({"$term", "5,1:", "$term"}));
    click(editor, "ToolButton1");
    EXPECT_FALSE(shownTexts().contains("数据没有改动！"));
    EXPECT_EQ(stored("S1", "ZZ-100", "cpdw").toString(), "Pcs.");

    click(editor, "ToolButton12");
    click(editor, "ToolButton12");
    click(editor, "ToolButton12");
    type(editor, 2, 6, "X");
    type(editor, 2, 11, "NOPE");
    type(editor, 2, 16, "ZZ100");
    type(editor, 5, 16, "Dz");
    click(editor, "ToolButton8");
    EXPECT_EQ(cell(editor, 3, 6), "编号过短");
    EXPECT_EQ(cell(editor, 3, 11), "编号不存在");
    EXPECT_EQ(
        QStringList({cell(editor, 4, 16), cell(editor, 5, 16), cell(editor, 6, 16), cell(editor, 2, 16)}),
        QStringList({"1", "Dz", price("ZZ-100"), "ZZ100"}));
    EXPECT_EQ(QStringList({cell(editor, 4, 6), cell(editor, 5, 6), cell(editor, 5, 11)}),
              QStringList({"1", "Pcs.", "Pcs."}));
    EXPECT_FALSE(gridOf(editor)->picture(1, 16).isNull());
    // Filled again: the old notes go before the lookup writes them anew.
    type(editor, 2, 6, "ZZ-100X");
    click(editor, "ToolButton8");
    EXPECT_EQ(cell(editor, 3, 6), "编号不存在");
}

// The BOM shortage text and 显示库存 sum a part's stock over its colour records; the total shows
// only with 录入.
TEST_F(EditingTest, StockShortageAndTotal) {
    addFeeRows();
    addProduct(5, "BB-00001", 2);
    office.exec("insert into pjyyb(id, cpbh, pjbh, shul) values(5, 'BB-00001', 'P1', 2)");
    office.exec("insert into ljckb(pjbh, blgdd, shul, mpshul) values('P1', '红', 3, 1)");
    office.exec("insert into ljckb(pjbh, blgdd, shul, mpshul) values('P1', '蓝', 4, 0.5)");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('BB-00001', 3, 'A')");
    office.exec("insert into tb_cpzkb(fb_cph, fb_sl, fb_ckh) values('BB-00001', 4, 'B')");
    openAs("li", AllRights);
    addOrder("K1");
    addLine("K1", "BB-00001", 5, 1.25, 1);
    addLine("K1", "P1", 1000, 1.25, 6);
    OrderEditorWindow* editor = open("K1");
    ASSERT_TRUE(gridOf(editor)->selectCell(4, 1));
    EXPECT_EQ(editor->BomShortageHint(), "单款：2 总计：10 库存：7库存缺:-3\r\n");
    type(editor, 4, 1, "3");
    EXPECT_EQ(editor->BomShortageHint(), "单款：2 总计：6 库存：7\r\n");

    auto* stock = editor->findChild<QCheckBox*>("CheckBox3");
    stock->click();
    EXPECT_EQ(cell(editor, 3, 2), "库存：7");
    EXPECT_EQ(cell(editor, 3, 7), "库存：0");
    stock->click();
    EXPECT_EQ(cell(editor, 3, 2), "");

    auto* total = editor->findChild<QCheckBox*>("CheckBox1");
    auto* label = editor->findChild<QLabel*>("Label1");
    total->click();
    EXPECT_EQ(label->text(), "1,253.75");
    total->click();
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(form->showAmounts());

    // Parts mode: the parts stock of P1 over its two colour records.
    editor->setMainSettings(true, true, false);
    stock->click();
    EXPECT_EQ(cell(editor, 3, 7), "库存：8.5");
    EXPECT_EQ(cell(editor, 3, 0), "颜色要求");

    responder.onMessage("内容已更改，是否保存？", ui::Button::No);
    editor->close();
    settle();
    openAs("wang", {"修改"});
    editor = open("K1");
    editor->findChild<QCheckBox*>("CheckBox1")->click();
    EXPECT_EQ(editor->findChild<QLabel*>("Label1")->text(), "没有权限");
    EXPECT_TRUE(form->showAmounts());
}

// Keys: Enter in the edit box through the columns 2 .. 9 and on to a new line, Ctrl+Enter a line
// break, Enter in the code column the unit of the line above, Delete over a selection one undo
// group; a read-only editor takes no keys.
TEST_F(EditingTest, KeyPaths) {
    openAs("li", AllRights);
    addOrder("E1");
    addOrder("E2", "已确认");
    addLine("E1", "A1", 2, 1, 1);
    addLine("E2", "B1", 2, 1, 1);
    OrderEditorWindow* editor = open("E1");
    auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 1));
    memo->setFocus();
    QList<int> visited;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(memo, Qt::Key_Return);
        visited << gridOf(editor)->currentColumn();
    }
    EXPECT_EQ(visited, QList<int>({3, 4, 5, 6, 7, 8, 9, 2}));
    EXPECT_EQ(gridOf(editor)->currentRow(), 6);
    EXPECT_EQ(gridOf(editor)->rowCount(), 11) << "a line appended among the last six rows";
    EXPECT_EQ(cell(editor, 10, 1), "A1");

    ASSERT_TRUE(gridOf(editor)->selectCell(7, 1));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, "b");
    EXPECT_EQ(cell(editor, 7, 1), "描述A1a\nb");

    // Letters typed in the quantity column are refused.
    ASSERT_TRUE(gridOf(editor)->selectCell(4, 1));
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, "x5");
    EXPECT_EQ(cell(editor, 4, 1), "5");

    // Enter in the grid's code column: the unit of the line above, the third column current.
    type(editor, 2, 6, "C1");
    ASSERT_TRUE(gridOf(editor)->selectCell(2, 6));
    gridOf(editor)->setFocus();
    QTest::keyClick(gridOf(editor), Qt::Key_Return);
    EXPECT_EQ(cell(editor, 5, 6), "Pc");
    EXPECT_EQ(gridOf(editor)->currentColumn(), 3);

    gridOf(editor)->selectRange(grid::GridRect{2, 1, 4, 1});
    editor->sheet().undoStack().clear();
    QTest::keyClick(gridOf(editor), Qt::Key_Delete);
    EXPECT_EQ(QStringList({cell(editor, 2, 1), cell(editor, 3, 1), cell(editor, 4, 1)}),
              QStringList({"", "", ""}));
    EXPECT_EQ(undo(editor).mid(1), QStringList({"$term", "2,1:A1", "3,1:GP", "4,1:5", "$term"}));

    // The edit box holds each column to its input limit: codes turn upper case and stop at 18
    // characters, the unit at 4; a pasted text past the limit leaves the cell as it was.
    const struct {
        int column;
        QString typed;
        QString kept;
    } limits[] = {
        {2, "ab-123456789012345678", "AB-123456789012345"},
        {5, "Pcs.x", "Pcs."},
        {9, QString(130, 'S'), QString(128, 'S')},
    };
    for (const auto& c : limits) {
        ASSERT_TRUE(gridOf(editor)->selectCell(c.column, 1));
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, c.typed);
        EXPECT_EQ(cell(editor, c.column, 1), c.kept) << c.column;
        EXPECT_EQ(memo->toPlainText(), c.kept) << c.column;
    }
    ASSERT_TRUE(gridOf(editor)->selectCell(6, 1));
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, "12");
    memo->selectAll();
    memo->insertPlainText("1.5元");
    EXPECT_EQ(cell(editor, 6, 1), "12");
    EXPECT_EQ(memo->toPlainText(), "12");

    OrderEditorWindow* readOnly = open("E2");
    ASSERT_FALSE(readOnly->editable());
    ASSERT_TRUE(gridOf(readOnly)->selectCell(4, 1));
    gridOf(readOnly)->setFocus();
    QTest::keyClicks(gridOf(readOnly), "9");
    QTest::keyClick(gridOf(readOnly), Qt::Key_Delete);
    auto* readOnlyMemo = readOnly->findChild<QPlainTextEdit*>("Memo1");
    readOnlyMemo->setFocus();
    QTest::keyClicks(readOnlyMemo, "7");
    QTest::keyClick(readOnlyMemo, Qt::Key_Return);
    EXPECT_EQ(cell(readOnly, 4, 1), "2");
    EXPECT_EQ(cell(readOnly, 10, 1), "");
    EXPECT_FALSE(tool(readOnly, "ToolButton1")->isEnabled());
    responder.onMessage("内容已更改，是否保存？", ui::Button::No);
}

} // namespace
