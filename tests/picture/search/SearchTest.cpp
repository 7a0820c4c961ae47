/*
 * Checks the search feature at three levels. The first is Sv_autoBL's normalisation of typed
 * product codes, and the second is SearchBuilder's refusal of names and operators that are not its
 * own and its parameter binding. The third drives SearchWindow through its child widgets against a
 * fresh TestOffice database. The fixture connects a CatalogueDataModule and points the window at a
 * Dataset on the module's IBTransaction1. It records the window's recordDisplay and notice
 * callbacks, so tests can see what the window showed without message boxes. Any box the responder
 * was not told to expect fails the test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "Dataset.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/search/SearchBuilder.h"
#include "picture/search/SearchWindow.h"

using namespace picture;
using namespace picture::search;

// Only a code that starts with two capital letters gets a dash and its digits padded to five:
// "AG123" becomes "AG-00123" and "AG" becomes "AG-00000". Mixed case, a leading digit and empty
// text come back as typed.
TEST(SvAutoBL, MakesCodesRegular) {
    const struct {
        const char* typed;
        const char* regular;
    } cases[] = {
        {"AG123", "AG-00123"},    {"AG-7", "AG-00007"}, {"", ""},           {"a1", "a1"},
        {"AG-00001", "AG-00001"}, {"Ag12", "Ag12"},     {"AG", "AG-00000"}, {"1AG", "1AG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sv_autoBL(QString::fromUtf8(c.typed)), QString::fromUtf8(c.regular)) << c.typed;
}

// Field names come only from the list, operators only from the boxes, tables only from the four.
TEST(SearchBuilderTest, RefusesWhatIsNotItsOwn) {
    // The builder knows only table bombiao and these three field names.
    const SearchBuilder builder("bombiao", {"ID", "CPBH", "MINGC"});
    // Each of the following throws SearchRefused: a field with appended SQL, a field missing from
    // the list, an unknown operator, an unknown conjunction, and a table outside the allowed four.
    EXPECT_THROW(builder.fuzzy("CPBH\" or 1=1 --", "x"), SearchRefused);
    EXPECT_THROW(builder.fuzzy("JLSJ", "x"), SearchRefused);
    EXPECT_THROW(builder.exact("CPBH", "= 1 or 1 =", "x"), SearchRefused);
    EXPECT_THROW(builder.advanced({{"and", "CPBH", "=", "a"}, {"or 1=1 or", "MINGC", "=", "b"}}),
                 SearchRefused);
    EXPECT_THROW(SearchBuilder("yonghuming", {"NAME"}), SearchRefused);
    // Typed values never reach the text.
    const Query query = builder.exact("cpbh", ">", "' or 1=1 --", "<", "z");
    EXPECT_EQ(query.sql, "select * from bombiao where \"CPBH\" > cast(:v1 as varchar(1000)) and \"CPBH\" < "
                         "cast(:v2 as varchar(1000))");
    EXPECT_EQ(query.params.value("v1").toString(), "' or 1=1 --");
    // The stock list's joined and computed fields are searched as what they are.
    const SearchBuilder stock("ljckb", {"PJBH", "LEIJI", "GUIGE"});
    // On the stock list LEIJI is the sum of two columns, GUIGE comes from the joined ljxinxib, and
    // own fields are quoted and prefixed with the table name.
    EXPECT_EQ(stock.column("leiji"), "(ljckb.MPSHUL+ljckb.SHUL)");
    EXPECT_EQ(stock.column("GUIGE"), "ljxinxib.GUIG");
    EXPECT_EQ(stock.column("pjbh"), "ljckb.\"PJBH\"");
}

namespace {

// The search window over a list of a fresh test office.
class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.connectMain(office.mainParams());
        data.connectPicture(office.pictureParams());
        // Any message box that no test registered an answer for becomes a test failure carrying
        // the box's text.
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        window.recordDisplay = [this](bool enabled) { display << enabled; };
        window.notice = [this](const QString& text) { notices << text; };
    }

    // Runs on the same transaction as the list, so inserted rows are visible to the list's next
    // open without a commit.
    void exec(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(data.IBTransaction1, sql, params);
    }
    // The count argument is stored in the zhuanse column, which the range and advanced tests
    // search as a number.
    void addProduct(const QString& code, const QString& name, int count = 0) {
        exec(
            "insert into bombiao(id,cpbh,mingc,zhuanse) values(:id,:code,:name,:count)",
            {{"id", testsql::nextId(data.IBTransaction1)}, {"code", code}, {"name", name}, {"count", count}});
    }
    // The list is reopened with the new SQL before the window gets it, so the window always starts
    // from an open dataset.
    void target(const QString& table, const QString& sql) {
        list.close();
        list.setSql(sql);
        list.open();
        window.SearchDataset = &list;
        window.SearchTable = table;
    }
    // Values are trimmed so padded column text compares equal, and sorted so the search's row
    // order does not matter.
    QStringList listed(const QString& field) {
        QStringList values;
        for (int row = 0; row < list.rowCount(); ++row)
            values << list.value(row, field).toString().trimmed();
        values.sort();
        return values;
    }
    // The mode is prepared before Edit1 is filled, then Button5 runs the search.
    void keyword(const QString& text) {
        window.prepareKeywordMode();
        window.findChild<QLineEdit*>("Edit1")->setText(text);
        window.findChild<QPushButton*>("Button5")->click();
    }
    void column(const QString& field, bool fixedText, const QString& value) {
        window.prepareColumnMode(field, fixedText, value);
        // SearchField is set directly after the mode is prepared; a test later overwrites it to
        // reach the builder's refusal.
        window.SearchField = field;
    }

    TestOffice office;
    CatalogueDataModule data;
    ui::Responder responder;
    db::Dataset list{data.IBTransaction1};
    SearchWindow window;
    QList<bool> display;
    QStringList notices;
};

} // namespace

// One product found is shown at once (the list opened again with the display on); several leave
// the shown product as it is.
TEST_F(SearchWindowTest, FuzzySearchShowsASingleFind) {
    addProduct("AG-00123", "耳环");
    addProduct("AG-00124", "耳钉");
    addProduct("BX-00001", "手链");
    target("bombiao", "select * from bombiao");

    column("CPBH", true, "");
    // With CheckBox1 on, the typed code goes through Sv_autoBL, so "AG123" is searched as
    // "AG-00123".
    window.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    window.findChild<QLineEdit*>("Edit1")->setText("AG123");
    window.findChild<QPushButton*>("Button5")->click();
    EXPECT_EQ(window.findChild<QLineEdit*>("Edit1")->text(), "AG-00123");
    EXPECT_EQ(listed("CPBH"), QStringList{"AG-00123"});
    // A single find records off, on, on: display off for the search, on when the list reopens, and
    // on again to show the one product. Two finds record only off, on.
    EXPECT_EQ(display, (QList<bool>{false, true, true}));

    display.clear();
    keyword("耳");
    EXPECT_EQ(listed("CPBH"), (QStringList{"AG-00123", "AG-00124"}));
    EXPECT_EQ(display, (QList<bool>{false, true}));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(';').toStdString();
}

TEST_F(SearchWindowTest, RangeOnANumberColumn) {
    // The products are stored with counts 5, 10, 11, 19, 20 and 30. The strict range > 10 and < 20
    // keeps 11 and 19 and excludes both ends.
    for (int count : {5, 10, 11, 19, 20, 30})
        addProduct(QString("N%1").arg(count), "件", count);
    target("bombiao", "select * from bombiao");
    column("ZHUANSE", false, "");
    // A number column leaves Button5 disabled; its range runs through Image1.
    EXPECT_FALSE(window.findChild<QPushButton*>("Button5")->isEnabled());
    window.findChild<QComboBox*>("ComboBox1")->setCurrentText(">");
    window.findChild<QLineEdit*>("Edit1")->setText("10");
    window.findChild<QComboBox*>("ComboBox2")->setCurrentText("<");
    window.findChild<QLineEdit*>("Edit2")->setText("20");
    window.findChild<QToolButton*>("Image1")->click();
    EXPECT_EQ(listed("CPBH"), (QStringList{"N11", "N19"}));
}

// Quotes and SQL typed as a value or keyword are searched for as they are, also when longer than
// the shortest text column.
TEST_F(SearchWindowTest, TypedSqlIsJustText) {
    addProduct("Q1", "IT'S");
    addProduct("Q2", "' OR 1=1 --");
    addProduct("Q3", "plain");
    target("bombiao", "select * from bombiao");
    const struct {
        const char* value;
        QStringList found;
    } cases[] = {
        {"'", {"Q1", "Q2"}}, {"' OR 1=1 --", {"Q2"}}, {"IT'S", {"Q1"}}, {"' OR 1=1 -- AND A LONG TEXT", {}}};
    for (const auto& c : cases) {
        keyword(c.value);
        EXPECT_EQ(listed("CPBH"), c.found) << "keyword " << c.value;
        column("MINGC", true, "");
        window.findChild<QLineEdit*>("Edit1")->setText(c.value);
        window.findChild<QPushButton*>("Button5")->click();
        EXPECT_EQ(listed("CPBH"), c.found) << "column " << c.value;
    }
    column("MINGC", true, "");
    window.findChild<QComboBox*>("ComboBox1")->setCurrentText("=");
    window.findChild<QLineEdit*>("Edit1")->setText("' OR 1=1 --");
    window.findChild<QToolButton*>("Image1")->click();
    EXPECT_EQ(listed("CPBH"), QStringList{"Q2"});

    // A field that is not the list's own is refused before it reaches the server.
    window.SearchField = "MINGC\" or 1=1 or \"CPBH";
    window.findChild<QLineEdit*>("Edit1")->setText("X");
    window.findChild<QPushButton*>("Button5")->click();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(window.SearchField)) << notices.first().toStdString();
    EXPECT_EQ(listed("CPBH"), QStringList{"Q2"});
    EXPECT_FALSE(window.failed());
}

// A failed search says what is wrong with it, never that it was empty: a date or number the field
// cannot take names the typed value, an operator not among the window's own names the operator.
// The window stays to be corrected.
TEST_F(SearchWindowTest, FailedSearchSaysWhatIsWrong) {
    addProduct("D1", "甲", 3);
    const struct {
        const char* field;
        const char* op;
        const char* value;
        const char* says;
    } cases[] = {
        {"JLSJ", ">", "2026-13-45", "2026-13-45"},
        {"JLSJ", ">", "昨天", "日期请写成"},
        {"ZHUANSE", "=", "三个", "三个"},
        {"ZHUANSE", "=>", "3", "条件“=>”无效"},
    };
    addProduct("D2", "乙", 4);
    addProduct("E1", "丙", 5);
    // The page's list, a query with a parameter, standing on its second row.
    list.setSql("select * from bombiao where cpbh starting with :p order by cpbh");
    list.setParam("p", "D");
    list.open();
    list.moveTo(1);
    window.SearchDataset = &list;
    window.SearchTable = "bombiao";
    for (const auto& c : cases) {
        notices.clear();
        column(c.field, false, "");
        window.findChild<QComboBox*>("ComboBox1")->setCurrentText(QString::fromUtf8(c.op));
        window.findChild<QLineEdit*>("Edit1")->setText(QString::fromUtf8(c.value));
        // Both edits get the bad value, so whichever end of the range the window reads fails the
        // same way.
        window.findChild<QLineEdit*>("Edit2")->setText(QString::fromUtf8(c.value));
        window.findChild<QToolButton*>("Image1")->click();
        ASSERT_EQ(notices.size(), 1) << c.field << ' ' << c.value;
        EXPECT_NE(notices.first(), FailedText) << c.value;
        EXPECT_TRUE(notices.first().contains(QString::fromUtf8(c.says))) << notices.first().toStdString();
        EXPECT_FALSE(window.failed());
        // The list the page showed stays, on its row.
        ASSERT_TRUE(list.isOpen()) << c.value;
        EXPECT_EQ(listed("CPBH"), QStringList({"D1", "D2"}));
        EXPECT_EQ(list.currentRow(), 1);
    }
}

TEST_F(SearchWindowTest, AdvancedConditions) {
    for (int count : {1, 5, 9})
        addProduct(QString("A%1").arg(count), count == 5 ? "it's" : "x", count);
    target("bombiao", "select * from bombiao");
    column("CPBH", true, "");
    // Button1 switches to advanced conditions and disables itself; the conjunction defaults to and
    // and the operator to >.
    window.findChild<QPushButton*>("Button1")->click();
    EXPECT_FALSE(window.findChild<QPushButton*>("Button1")->isEnabled());
    EXPECT_EQ(window.findChild<QComboBox*>("ComboBox3")->currentText(), "and");
    EXPECT_EQ(window.findChild<QComboBox*>("ComboBox4")->currentText(), ">");

    auto add = [&](const QString& conjunction, const QString& field, const QString& op,
                   const QString& value) {
        window.findChild<QComboBox*>("ComboBox3")->setCurrentText(conjunction);
        window.findChild<QComboBox*>("ComboBox5")->setCurrentText(field);
        window.findChild<QComboBox*>("ComboBox4")->setCurrentText(op);
        window.findChild<QLineEdit*>("Edit3")->setText(value);
        window.findChild<QPushButton*>("Button2")->click();
    };
    add("and", "ZHUANSE", ">", "4");
    EXPECT_EQ(window.findChild<QListWidget*>("ListBox1")->item(0)->text(), "and ZHUANSE > '4'");
    // Adding the same condition twice shows the duplicate box once and leaves the list at one
    // entry.
    responder.onMessage(DuplicateConditionText, ui::Button::Ok).once();
    add("and", "ZHUANSE", ">", "4");
    EXPECT_TRUE(responder.wasShown(DuplicateConditionText));
    EXPECT_EQ(window.findChild<QListWidget*>("ListBox1")->count(), 1);
    // An empty value shows the empty-keyword box and adds no condition.
    responder.onMessage(EmptyKeywordText, ui::Button::Ok).once();
    add("or", "MINGC", "=", "");
    add("and", "MINGC", "<>", "it's");
    // The conditions ZHUANSE > '4' and MINGC <> "it's" drop A1 (count 1) and A5 (named "it's"),
    // leaving A9. Button4 then clears the condition list.
    window.findChild<QPushButton*>("Button3")->click();
    EXPECT_EQ(listed("CPBH"), QStringList{"A9"});
    window.findChild<QPushButton*>("Button4")->click();
    EXPECT_EQ(window.findChild<QListWidget*>("ListBox1")->count(), 0);
}

// The stock list normally holds what is in stock; its keyword search looks at every stock row
// and at the part's own columns.
TEST_F(SearchWindowTest, WarehouseKeywordSearchIsNotLimitedToStock) {
    exec("insert into ljxinxib(ljbh,ljmc,kcdw,guig) values('P1','吊坠','个','圆形')");
    exec("insert into ljckb(pjbh,pjpm,shul) values('P1','吊坠',0)");
    exec("insert into ljckb(pjbh,pjpm,shul) values('P1','吊坠',3)");
    // The stock list is filtered to shul>0, so only the second row shows at first.
    target("ljckb", SearchBuilder::selectOf("ljckb") + "ljckb.shul>0");
    ASSERT_EQ(list.rowCount(), 1);
    // The keyword search drops the stock filter: the part name finds both stock rows, and so does
    // the joined guig column.
    keyword("吊坠");
    EXPECT_EQ(list.rowCount(), 2);
    keyword("圆形");
    EXPECT_EQ(list.rowCount(), 2);
    // LEIJI is searched as the computed sum, and the range > 1 and < 5 keeps one row.
    column("LEIJI", false, "");
    window.findChild<QComboBox*>("ComboBox1")->setCurrentText(">");
    window.findChild<QLineEdit*>("Edit1")->setText("1");
    window.findChild<QComboBox*>("ComboBox2")->setCurrentText("<");
    window.findChild<QLineEdit*>("Edit2")->setText("5");
    window.findChild<QToolButton*>("Image1")->click();
    EXPECT_EQ(list.rowCount(), 1);
}

// A stock record the warehouse deleted keeps its row, marked, with its quantity: no search of the
// stock list finds it, whatever "or" the typed conditions hold.
TEST_F(SearchWindowTest, WarehouseSearchPassesRecordsMarkedDeleted) {
    exec("insert into ljxinxib(ljbh,ljmc,kcdw,guig) values('P1','吊坠','个','圆形')");
    exec("insert into ljckb(pjbh,pjpm,blgdd,shul,mpshul,ztai) values('P1','吊坠','金',3,1,'在库')");
    // This row is marked deleted in ckbz and must never be found, even under a 1=1 condition.
    exec("insert into ljckb(pjbh,pjpm,blgdd,shul,mpshul,ztai,ckbz) "
         "values('P1','吊坠','银',50,9,'出库','删除')");
    target("ljckb", SearchBuilder::selectOf("ljckb") + "1=1");
    ASSERT_EQ(list.rowCount(), 1);
    keyword("吊坠");
    ASSERT_EQ(list.rowCount(), 1);
    // The remaining row's LEIJI is 1 + 3 = 4.
    EXPECT_EQ(list.value(0, "LEIJI").toDouble(), 4);
    // "银" matches only the deleted row's blgdd, so the search finds nothing.
    keyword("银");
    EXPECT_EQ(list.rowCount(), 0);
}
