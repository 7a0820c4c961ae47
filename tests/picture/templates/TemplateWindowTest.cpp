/*
 * Tests TemplateWindow over a TemplateStore on the fixture's transaction: adding, modifying and
 * deleting templates and lines, saves and deletes after another connection changed the rows, the
 * list and search, the product hint and quantity parsing. Widgets are found by object name:
 * StringGrid1 holds the header with captions in row 0 and values in row 1, StringGrid2 the lines
 * with code and quantity in columns 0 and 1, and DBGridEh1 the list backed by store->list().
 * Helpers type into cells and then release Shift on the grid, and each click lets queued events
 * run before the test looks.
 */
#include "TemplatesFixture.h"

#include <QPushButton>
#include <QTest>

#include "DataGrid.h"
#include "Dataset.h"
#include "StringGrid.h"
#include "picture/templates/TemplateStore.h"
#include "picture/templates/TemplateWindow.h"

namespace {

class TemplateWindowTest : public TemplatesFixture {
protected:
    void SetUp() override {
        TemplatesFixture::SetUp();
        store = std::make_unique<TemplateStore>(data.IBTransaction1);
        window = std::make_unique<TemplateWindow>(*store);
        window->show();
        QCoreApplication::processEvents();
    }
    // The window is destroyed before the store it was built on.
    void TearDown() override {
        window.reset();
        store.reset();
    }

    grid::StringGrid* headerGrid() { return window->findChild<grid::StringGrid*>("StringGrid1"); }
    grid::StringGrid* lineGrid() { return window->findChild<grid::StringGrid*>("StringGrid2"); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    db::Dataset& list() { return store->list(); }

    void typeHeader(const QStringList& texts) {
        // The header values go into row 1, from column 0 onward.
        for (int column = 0; column < texts.size(); ++column)
            headerGrid()->setCell(column, 1, texts[column]);
        QTest::keyRelease(headerGrid(), Qt::Key_Shift);
    }
    void typeLines(const QList<QPair<QString, QString>>& lines) {
        // Every line row is cleared first, so a shorter list leaves none of the previous lines
        // behind.
        for (int row = 1; row < lineGrid()->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                lineGrid()->setCell(column, row, QString());
        int row = 1;
        for (const auto& [code, quantity] : lines) {
            lineGrid()->setCell(0, row, code);
            lineGrid()->setCell(1, row, quantity);
            ++row;
        }
        // Typing ends with a key release on the grid, after which the add button is expected to be
        // enabled.
        QTest::keyRelease(lineGrid(), Qt::Key_Shift);
    }
    void click(const char* name) {
        QTest::mouseClick(button(name), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void clickListRow(int row) {
        auto* grid = window->findChild<grid::DataGrid*>("DBGridEh1");
        // Clicking the centre of column 1 of the row shows that template in the two grids.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    QStringList storedLines(int id) {
        // Lines come back as CPBH|SL ordered by code, so the comparisons do not depend on stored
        // order.
        return rows(QStringLiteral("select CPBH,SL from MUBANMINGXI where id=%1 order by CPBH").arg(id));
    }

    std::unique_ptr<TemplateStore> store;
    std::unique_ptr<TemplateWindow> window;
};

TEST_F(TemplateWindowTest, AddingStoresTheHeaderAndTheLinesAnEmptyQuantityAsOne) {
    EXPECT_EQ(headerGrid()->cell(0, 0), QStringLiteral("名称"));
    EXPECT_EQ(headerGrid()->cell(3, 0), QStringLiteral("备注"));
    EXPECT_EQ(lineGrid()->cell(1, 0), QStringLiteral("内含数量"));
    EXPECT_FALSE(button("Button6")->isEnabled()) << "nothing typed yet";

    // Refused before anything is written: no name, a quantity that is no number.
    responder.onMessage(QStringLiteral("模板名称不能为空"), ui::Button::Ok).once();
    typeHeader({"", "王师傅"});
    typeLines({{"A1", "3"}});
    click("Button6");
    responder.onMessage(QStringLiteral("内含数量必须是整数：B2"), ui::Button::Ok).once();
    typeHeader({"夏季套装", "王师傅", "李师傅", "新款"});
    typeLines({{"A1", "3"}, {"B2", "两个"}});
    click("Button6");
    // Both attempts are refused with a box and leave both tables empty.
    EXPECT_EQ(count("select count(*) from MUBAN"), 0);
    EXPECT_EQ(count("select count(*) from MUBANMINGXI"), 0);

    responder.onMessage(QStringLiteral("添加成功。显示了最新的10个。"), ui::Button::Ok);
    // The blank code row is skipped despite its 9, B2's empty quantity becomes 1 and C3's code and
    // quantity are trimmed; the header typed before is still in the grid.
    typeLines({{"A1", "3"}, {"", "9"}, {"B2", ""}, {" C3 ", " 2 "}});
    ASSERT_TRUE(button("Button6")->isEnabled());
    click("Button6");
    // After a successful add the button is disabled again.
    EXPECT_FALSE(button("Button6")->isEnabled());
    EXPECT_EQ(rows("select MBMC,YAMU,DABAN,SMING from MUBAN"), QStringList{"夏季套装|王师傅|李师傅|新款"});
    EXPECT_EQ(count("select count(*) from MUBAN where JLSJ is not null"), 1);
    const int id = count("select ID from MUBAN");
    EXPECT_EQ(storedLines(id), QStringList({"A1|3", "B2|1", "C3|2"}));
    // The list shows the newest with their counts.
    ASSERT_EQ(list().rowCount(), 1);
    // ks counts the three lines and zs sums their quantities: 3 + 1 + 2 = 6.
    EXPECT_EQ(list().value(0, "ks").toInt(), 3);
    EXPECT_EQ(list().value(0, "zs").toInt(), 6);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(TemplateWindowTest, ModifySaveUpdatesKnownLinesAddsNewOnesAndDeletesGoWhole) {
    const int id = store->addTemplate({"套装", "王", "李", ""}, {{"A1", 2}, {"B2", 5}});
    const int other = store->addTemplate({"别的", "", "", ""}, {{"A1", 4}});
    window->showNewest();
    ASSERT_EQ(list().rowCount(), 2);
    list().locate("id", id);
    // The click loads the template into the grids, its second line B2 at row 2.
    clickListRow(list().currentRow());
    ASSERT_EQ(window->shownTemplateId(), id);
    EXPECT_EQ(headerGrid()->cell(0, 1), QStringLiteral("套装"));
    EXPECT_EQ(lineGrid()->cell(0, 2), QStringLiteral("B2"));
    EXPECT_EQ(lineGrid()->cell(1, 2), QStringLiteral("5"));

    // Answered No: nothing is written.
    responder.onMessage(QStringLiteral("是否修改模版明细？"), ui::Button::No).once();
    lineGrid()->setCell(1, 2, "7");
    click("Button1");
    // A No to the confirmation leaves the stored lines as they were, although the grid shows 7 for
    // B2.
    EXPECT_EQ(storedLines(id), QStringList({"A1|2", "B2|5"}));

    responder.onMessage(QStringLiteral("是否修改模版明细？"), ui::Button::Yes);
    // The grid still holds 7 for B2; C3 gets no quantity and is stored as 1.
    lineGrid()->setCell(0, 3, "C3");
    headerGrid()->setCell(0, 1, "改名");
    click("Button1");
    EXPECT_EQ(storedLines(id), QStringList({"A1|2", "B2|7", "C3|1"}));
    EXPECT_EQ(storedLines(other), QStringList({"A1|4"}));

    // One product out of the template.
    responder.onMessage(QStringLiteral("是否删除此模版内的当前产品B2"), ui::Button::Yes);
    // The selected cell's row decides which line Button3 removes, and that row is emptied in the
    // grid afterwards.
    ASSERT_TRUE(lineGrid()->selectCell(0, 2));
    click("Button3");
    EXPECT_EQ(storedLines(id), QStringList({"A1|2", "C3|1"}));
    EXPECT_EQ(lineGrid()->cell(0, 2), QString());

    // The template with its lines, the other left alone.
    responder.onMessage(QStringLiteral("是否删除当前模板（包括里面的产品）"), ui::Button::Yes);
    // Deleting the template removes its lines too, while the other template's line stays and the
    // list shrinks to one row.
    click("Button2");
    EXPECT_EQ(count(QStringLiteral("select count(*) from MUBAN where id=%1").arg(id)), 0);
    EXPECT_EQ(storedLines(id), QStringList());
    EXPECT_EQ(storedLines(other), QStringList({"A1|4"}));
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Another workstation changed the shown template before this one saved or deleted: only the lines
// this user changed are written, each while it still holds what was shown; a template or line
// changed or gone meanwhile is neither written again nor deleted, and no line is ever stored
// without its template.
TEST_F(TemplateWindowTest, SavesAndDeletesFromAStaleWindow) {
    struct Case {
        const char* what;
        const char* elsewhere;
        const char* button;   // Button1 save, Button2 delete the template, Button3 delete the line B2
        QString quantityOfB2; // typed before the save
        const char* box;      // the conflict the user reads, empty for none
        QStringList stored;   // the template's lines afterwards
    };
    // Every case starts from 套装 with A1 = 2 and B2 = 5, and the delete cases type 5 so B2 stays as
    // shown. A change to A1 alone lets the save write B2 = 7 without a box and keeps A1 = 9, while
    // a change to B2 itself keeps the other workstation's 9.
    const Case cases[] = {
        {"another line changed",
         "update MUBANMINGXI set SL=9 where CPBH='A1'",
         "Button1",
         "7",
         "",
         {"A1|9", "B2|7"}},
        {"the same line changed",
         "update MUBANMINGXI set SL=9 where CPBH='B2'",
         "Button1",
         "7",
         "模板 套装 的产品 B2 已被其他工作站修改。",
         {"A1|2", "B2|9"}},
        {"the line deleted",
         "delete from MUBANMINGXI where CPBH='B2'",
         "Button1",
         "7",
         "模板 套装 的产品 B2 已被其他工作站删除。",
         {"A1|2"}},
        {"the template deleted, saved",
         "delete from MUBAN",
         "Button1",
         "7",
         "模板 套装 已被其他工作站删除。",
         {"A1|2", "B2|5"}},
        {"the template deleted, deleted",
         "delete from MUBAN",
         "Button2",
         "5",
         "模板 套装 已被其他工作站删除。",
         {"A1|2", "B2|5"}},
        {"the line deleted, deleted",
         "delete from MUBANMINGXI where CPBH='B2'",
         "Button3",
         "5",
         "模板的产品 B2 已被其他工作站删除。",
         {"A1|2"}},
        {"the line changed, deleted",
         "update MUBANMINGXI set SL=9 where CPBH='B2'",
         "Button3",
         "5",
         "模板的产品 B2 已被其他工作站修改。本次删除没有删除任何数据。",
         {"A1|2", "B2|9"}},
        {"another line changed, the template deleted",
         "update MUBANMINGXI set SL=9 where CPBH='A1'",
         "Button2",
         "5",
         "模板 套装 已被其他工作站修改。本次删除没有删除任何数据。",
         {"A1|9", "B2|5"}},
        {"a line added, the template deleted",
         "insert into MUBANMINGXI(ID,CPBH,SL) select id,'C3',1 from MUBAN",
         "Button2",
         "5",
         "模板 套装 已被其他工作站修改。",
         {"A1|2", "B2|5", "C3|1"}},
    };
    // A second data module on the same main parameters writes through its own transaction, as
    // another workstation would.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied so each case gets a fresh template and none of the previous
        // case's lines.
        exec("delete from MUBANMINGXI");
        exec("delete from MUBAN");
        const int id = store->addTemplate({"套装", "", "", ""}, {{"A1", 2}, {"B2", 5}});
        window->showNewest();
        list().locate("id", id);
        clickListRow(list().currentRow());
        // A responder per case answers the first confirmation Yes and, where a conflict is
        // expected, its box No.
        ui::Responder answers;
        answers.onMessage("是否", ui::Button::Yes).once();
        if (*c.box)
            answers.onMessage(QString::fromUtf8(c.box), ui::Button::No);
        // The change is made only after the template is shown, so the window still holds the old
        // values when the button is clicked.
        testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));
        lineGrid()->setCell(1, 2, c.quantityOfB2);
        // B2's row is selected for Button3; the other two buttons act on the shown template.
        ASSERT_TRUE(lineGrid()->selectCell(0, 2));
        click(c.button);
        EXPECT_EQ(storedLines(id), c.stored);
        if (*c.box)
            EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.box)));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    }
}

// After 修改保存 the window shows the lines as stored, another workstation's change of another line
// too, and a second save does not put the old quantity back.
TEST_F(TemplateWindowTest, ASecondSaveKeepsALineChangedElsewhereBeforeTheFirst) {
    const int id = store->addTemplate({"套装", "", "", ""}, {{"AA-10001", 2}, {"B2", 5}});
    window->showNewest();
    list().locate("id", id);
    clickListRow(list().currentRow());
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    // AA-10001 is set to 5 elsewhere after the window showed 2 and before the first save.
    testsql::exec(other.IBTransaction1, "update MUBANMINGXI set SL=5 where CPBH='AA-10001'");

    responder.onMessage("是否修改模版明细", ui::Button::Yes);
    lineGrid()->setCell(1, 2, "6");
    click("Button1");
    // After the save the grid holds the stored lines, so row 1 shows the other workstation's 5
    // rather than 2.
    EXPECT_EQ(lineGrid()->cell(1, 1), "5") << "the window shows what is stored";
    lineGrid()->setCell(1, 2, "7");
    click("Button1");
    // The second save writes only B2 = 7 and leaves AA-10001 at 5.
    EXPECT_EQ(storedLines(id), (QStringList{"AA-10001|5", "B2|7"}));
}

TEST_F(TemplateWindowTest, TheListShowsTheTenNewestAllOrWhatTheSearchFinds) {
    // Twelve templates dated 2026-01-01 to 01-12 at 08:00, plus template 20 dated 2025, the
    // oldest; templates 3, 4 and 20 get lines.
    for (int i = 1; i <= 12; ++i)
        exec("insert into MUBAN(ID,MBMC,JLSJ) values(:id,:name,:t)",
             {{"id", i},
              {"name", QStringLiteral("模板%1").arg(i)},
              {"t", QDateTime(QDate(2026, 1, i), QTime(8, 0))}});
    exec("insert into MUBAN(ID,MBMC,JLSJ) values(20,'O''K套',:t)",
         {{"t", QDateTime(QDate(2025, 1, 1), QTime())}});
    exec("insert into MUBANMINGXI(ID,CPBH,SL) values(3,'XO''K1',1)");
    exec("insert into MUBANMINGXI(ID,CPBH,SL) values(3,'B2',1)");
    exec("insert into MUBANMINGXI(ID,CPBH,SL) values(4,'B2',1)");
    exec("insert into MUBANMINGXI(ID,CPBH,SL) values(20,'C9',1)");

    window->showNewest();
    // The ten newest, newest first, run from 模板12 down to 模板3.
    ASSERT_EQ(list().rowCount(), 10);
    EXPECT_EQ(list().value(0, "MBMC").toString(), QStringLiteral("模板12"));
    EXPECT_EQ(list().value(9, "MBMC").toString(), QStringLiteral("模板3"));

    // Button4 lists all thirteen templates.
    click("Button4");
    EXPECT_EQ(list().rowCount(), 13);

    // The text goes to the server as a value: a quote finds, it does not break the statement.
    QLineEdit* search = window->findChild<QLineEdit*>("Edit1");
    search->setText("O'K");
    click("Button5");
    QStringList found;
    for (int row = 0; row < list().rowCount(); ++row)
        found << list().value(row, "id").toString();
    found.sort();
    // O'K matches template 20 by its name and template 3 through its line XO'K1; the ids are
    // sorted because the list's order is not checked.
    EXPECT_EQ(found, QStringList({"20", "3"}));
    search->setText("B2");
    click("Button5");
    // B2 is found through the lines of templates 3 and 4.
    EXPECT_EQ(list().rowCount(), 2);
}

TEST_F(TemplateWindowTest, TheProductsHintNamesEachTemplateWithItsQuantity) {
    store->addTemplate({"夏季", "", "", ""}, {{"A1", 3}, {"B2", 1}});
    store->addTemplate({"冬季", "", "", ""}, {{"A1", 1}});
    // For each template holding the code the hint gives its name and 数量:quantity followed by a
    // space, here 夏季 before 冬季.
    EXPECT_EQ(store->productHint("A1"), QStringLiteral("夏季 数量:3 冬季 数量:1 "));
    EXPECT_EQ(store->productHint("B2"), QStringLiteral("夏季 数量:1 "));
    // A code in no template, quote included, gives an empty hint.
    EXPECT_EQ(store->productHint("Z'9"), QString());
}

TEST(TemplateQuantity, EmptyIsOneAndOnlyWholeNumbersCount) {
    const struct {
        const char* typed;
        std::optional<int> quantity;
    } cases[] = {
        {"", 1}, {"  ", 1}, {"4", 4}, {" 12 ", 12}, {"0", 0}, {"2.5", std::nullopt}, {"x", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(TemplateStore::quantityOf(c.typed), c.quantity) << c.typed;
}

} // namespace
