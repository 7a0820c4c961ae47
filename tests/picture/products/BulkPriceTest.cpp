/*
 * Tests the bulk price and formula work of CostsFixture's costs object and of FormulaEditor
 * against the test database. Parts are written straight into ljxinxib, and lines and products come
 * from fixture helpers. The responder holds the answer to give each expected message and records
 * the messages and progress that are shown. The push tests check that a class's standard cost
 * reaches its lines and their product totals, that rights are checked, and that a push broken by a
 * database trigger reports and keeps what it had committed. The formula tests check which formulas
 * check refuses, how save reacts when another attachment changed the stored Velkexp rows
 * meanwhile, and that a typed formula survives a reload. The last test rewrites a class
 * coefficient entry.
 */
#include <QLineEdit>
#include <QTest>

#include "Attachment.h"
#include "CostsFixture.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/products/FormulaEditor.h"
#include "picture/settings/SettingsStore.h"

using namespace picture;

namespace {

// Runs the statement in a transaction of its own on IBDatabase1 and commits it, so a created
// exception or trigger is in force for the statements that follow.
void ddl(CatalogueDataModule& data, const QString& sql) {
    db::Transaction t(data.IBDatabase1);
    db::Statement::executeImmediate(t, sql);
    t.commit();
}

} // namespace

class BulkPriceTest : public CostsFixture {
protected:
    // Every part gets subclass 子 and the fixed texts 新描述 and 新规格, which the refresh test looks for
    // in the lines.
    void addPart(const QString& code, const QString& partClass, double standardCost) {
        exec("insert into ljxinxib(ljbh,ljmc,leib,zlei,bzcb,yans,bzu,guig) "
             "values(:p,:n,:c,'子',:b,'红','新描述','新规格')",
             {{"p", code}, {"n", "件" + code}, {"c", partClass}, {"b", standardCost}});
    }
    // The column name is pasted into the SQL text; only the line id is bound.
    double lineValue(const char* column, int line) {
        return value(QString("select %1 from pjyyb where lineid=:l").arg(column), {{"l", line}}).toDouble();
    }
};

TEST_F(BulkPriceTest, PushingAStandardCostMovesLineAndProductCosts) {
    addPart("P1", "戒托", 3);
    addPart("P2", "耳钉", 9);
    const int id = addProduct("AB1");
    // zong starts at 20 so that the push's change to it can be seen.
    exec("update bombiao set zong=20 where id=:id", {{"id", id}});
    const int line = addPartLine(id, "P1", 4, 10, 2);
    const int other = addPartLine(id, "P2", 1, 0, 1);
    // The push asks for confirmation, and Ok lets it run.
    responder.onMessage("调节产品价格", ui::Button::Ok);
    costs.pushClassPrices("戒托");
    EXPECT_DOUBLE_EQ(lineValue("danjia", line), 3);
    // Quantity 4, loss 10 and the new price 3 give 4 × 3 × 1.1 = 13.2, up 4.4 from the 8.8 at
    // price 2; the product total moves by the same 4.4, from 20 to 24.4.
    EXPECT_NEAR(lineValue("cben", line), 8.8 + 4.4, 1e-4);
    EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", id}}).toDouble(), 24.4, 1e-4);
    EXPECT_DOUBLE_EQ(lineValue("danjia", other), 1) << "a part of another class stays";
    EXPECT_TRUE(notices.last().startsWith("更新完毕，总计更新配件引用：1 处。"));
    ASSERT_EQ(responder.progresses().size(), 1) << "the push shows its progress";
    EXPECT_EQ(responder.progresses().first().caption, "调节产品价格");
    EXPECT_EQ(responder.progresses().first().text, "已更新配件引用：1 处，共 1 处");
    EXPECT_TRUE(responder.progresses().first().finished);

    // Without kxie the subclass push is refused with the rights message, so P2, of subclass 子 with
    // standard cost 9, keeps price 1.
    rights.kxie = false;
    responder.onMessage("您的权限不够，无法完成操作。", ui::Button::Ok);
    costs.pushSubclassPrices("子");
    EXPECT_DOUBLE_EQ(lineValue("danjia", other), 1);
}

TEST_F(BulkPriceTest, APushFailingHalfWaySaysHowFarItGotAndKeepsWhatWasCommitted) {
    addPart("P1", "戒托", 3);
    addPart("Z9", "戒托", 3);
    std::vector<int> lines, products;
    for (int i = 0; i < 12; ++i) {
        products.push_back(addProduct(QStringLiteral("AB%1").arg(i)));
        lines.push_back(addPartLine(products.back(), "P1", 1, 0, 2));
    }
    // Product 0 also gets a Z9 line, making 13 lines of class 戒托 to push.
    addPartLine(products[0], "Z9", 1, 0, 2);
    ddl(data, "create exception push_refused 'refused by the test'");
    // The trigger refuses any update that writes a Z9 line, so the push fails when it reaches that
    // line.
    ddl(data, "create trigger pjyyb_refuse for pjyyb before update as begin "
              "if (new.pjbh = 'Z9') then exception push_refused; end");

    responder.onMessage("调节产品价格操作", ui::Button::Ok);
    responder.onMessage("中途出错", ui::Button::Ok);
    costs.adjustProductPrices("leib", "戒托");
    // Ten line updates were committed before the failure, and the message reports that count.
    ASSERT_TRUE(responder.wasShown("已更新并保存配件引用：10 处"));
    EXPECT_FALSE(responder.wasShown("refused by the test")) << "the engine's text goes to the log";
    ASSERT_EQ(responder.progresses().size(), 1);
    EXPECT_EQ(responder.progresses().first().maximum, 13) << "every line of the pushed parts counts";
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const bool committed = i < 10;
        EXPECT_DOUBLE_EQ(lineValue("danjia", lines[i]), committed ? 3 : 2);
        EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", products[i]}}).toDouble(),
                    committed ? 1 : 0, 1e-4);
    }
}

TEST_F(BulkPriceTest, RefreshingPartDataKeepsLinesWhosePartIsGone) {
    addPart("P1", "戒托", 3);
    const int id = addProduct("AB1");
    const int kept = addPartLine(id, "P1", 1, 0, 2);
    const int orphan = addPartLine(id, "GONE", 1, 0, 2);
    // Yes refreshes descriptions; Cancel on the second question leaves specifications as they
    // were.
    responder.onMessage("本操作可以刷新配件", ui::Button::Ok)
        .onMessage("是否刷新描述信息", ui::Button::Yes)
        .onMessage("是否同时刷新规格", ui::Button::Cancel)
        .onMessage("产品全部刷新完毕。", ui::Button::Ok);
    costs.refreshPartDetails();
    const auto text = [this](const char* column, int line) {
        return value(QString("select %1 from pjyyb where lineid=:l").arg(column), {{"l", line}}).toString();
    };
    EXPECT_EQ(text("pjmc", kept), "件P1");
    EXPECT_EQ(text("msxx", kept), "新描述");
    EXPECT_NE(text("guige", kept), "新规格") << "specifications stay unless confirmed twice";
    // The line whose part has no master row is kept with its name GONE.
    EXPECT_EQ(text("pjmc", orphan), "GONE");
}

TEST_F(BulkPriceTest, FormulaEditorRefusesFormulasThatUseTheirOwnResult) {
    // The four default formulas in order 1 to 4, which check accepts together.
    const QStringList defaults{"制费系数/100*人工费", "人工费+配件费+制造费",
                               "(管理费率+财务费率+销售费率+税务费率+100)/100*净成本",
                               "总成本*条码系数+附加值"};
    struct Case {
        int formula;
        const char* text;
        const char* warning;
    };
    // Each case replaces one default with a text that names its own result or one computed from
    // it. value_or turns an accepted check into "accepted", so a wrong acceptance fails with a
    // readable value.
    const Case cases[] = {
        {1, "净成本*0.1", "制造费公式内不能含有 制造费 净成本 总成本 这几个关键字"},
        {2, "总成本-1", "净成本公式内不能含有 条码价 净成本 总成本 这几个关键字"},
        {2, "条码价/3", "净成本公式内不能含有 条码价 净成本 总成本 这几个关键字"},
        {3, "总成本*1.2", "总成本公式内不能含有 总成本 关键字，且 人工费 配件费 不一定可靠"},
        {4, "条码价+1", "条码价公式内不能含有 条码价 关键字，且 人工费 配件费可能不可靠"},
    };
    for (const Case& c : cases) {
        QStringList formulas = defaults;
        formulas[c.formula - 1] = QString::fromUtf8(c.text);
        EXPECT_EQ(FormulaEditor::check(formulas).value_or("accepted"), QString::fromUtf8(c.warning))
            << c.text;
    }
    EXPECT_FALSE(FormulaEditor::check(defaults));

    // A stored row for formula 3 exists before the editor opens.
    exec("insert into fuzuxinxi(name,text) values('Velkexp','Velk3=1')");
    CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    FormulaEditor editor(store);
    editor.findChild<QLineEdit*>("Formula3")->setText("总成本");
    responder.onMessage("总成本公式内不能含有", ui::Button::Ok);
    // A refused formula makes save return false after the warning.
    EXPECT_FALSE(editor.save());
    editor.findChild<QLineEdit*>("Formula3")->setText("净成本*2");
    responder.onMessage("确定覆盖原先的公式？", ui::Button::Ok).onMessage("公式保存成功。", ui::Button::Ok);
    EXPECT_TRUE(editor.save());
    // The save writes one row per formula, the untouched ones with their default texts, replacing
    // the earlier Velk3=1; list over the ordered rows joins them with |.
    EXPECT_EQ(
        value("select list(text, '|') from (select text from fuzuxinxi where name='Velkexp' order by text)")
            .toString(),
        "Velk1=" + defaults[0] + "|Velk2=" + defaults[1] + "|Velk3=净成本*2|Velk4=" + defaults[3]);
}

// Another workstation stores its formulas while the editor is open: the save writes nothing and
// says so; saved again, the editor replaces the formulas stored now.
TEST_F(BulkPriceTest, FormulasStoredElsewhereWhileTheEditorIsOpen) {
    exec("insert into fuzuxinxi(name,text) values('Velkexp','Velk3=1')");
    CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    FormulaEditor editor(store);
    {
        // A second attachment commits its change apart from IBTransaction1, as another workstation
        // would.
        db::Attachment other;
        other.open(office.mainParams());
        db::Transaction work(other);
        db::Statement(work, "update fuzuxinxi set text='Velk3=2' where name='Velkexp'").execute();
        work.commit();
    }
    // Lets the test's own transaction read the row the other attachment committed.
    data.IBTransaction1.commitRetaining();
    const auto rows = [&] {
        return value("select list(text, '|') from (select text from fuzuxinxi where name='Velkexp' order by "
                     "text)")
            .toString();
    };
    editor.findChild<QLineEdit*>("Formula3")->setText("净成本*2");
    responder.onMessage("确定覆盖原先的公式？", ui::Button::Ok)
        .onMessage("成本公式 已被其他工作站修改。本次保存没有写入任何数据。", ui::Button::Ok)
        .once();
    // The first save finds Velk3 changed since the editor read it and writes nothing.
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(responder.wasShown("成本公式 已被其他工作站修改。本次保存没有写入任何数据。"));
    EXPECT_EQ(rows(), "Velk3=2");
    responder.onMessage("公式保存成功。", ui::Button::Ok);
    // Saved again, the editor replaces the text that is stored now.
    EXPECT_TRUE(editor.save());
    EXPECT_TRUE(rows().contains("Velk3=净成本*2")) << rows().toStdString();
}

// The program loaded its formulas before another workstation stored new ones: the editor shows
// what is stored, so a save of one formula keeps the others' new texts. A save refused because
// the formulas changed meanwhile shows the stored ones in the fields left as shown, the typing
// in the others.
TEST_F(BulkPriceTest, TheEditorShowsAndKeepsFormulasStoredElsewhere) {
    exec("insert into fuzuxinxi(name,text) values('Velkexp','Velk3=1')");
    data.IBTransaction1.commitRetaining();
    // The program's loaded formulas are taken while Velk3 is 1, before the other attachment
    // changes it to 2.
    costformulas::LoadStoredFormulas(SettingsStore(data.IBTransaction1).readRows("Velkexp"));
    db::Attachment other;
    other.open(office.mainParams());
    const auto storeElsewhere = [&](const char* sql) {
        db::Transaction work(other);
        db::Statement(work, sql).execute();
        work.commit();
        data.IBTransaction1.commitRetaining();
    };
    const auto rows = [&] {
        return value("select list(text, '|') from (select text from fuzuxinxi where name='Velkexp' order by "
                     "text)")
            .toString();
    };
    storeElsewhere("update fuzuxinxi set text='Velk3=2' where name='Velkexp'");
    CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    {
        FormulaEditor editor(store);
        // The editor shows the stored 2 rather than the loaded 1, and shows the default for a
        // formula that has no row.
        EXPECT_EQ(editor.findChild<QLineEdit*>("Formula3")->text(), "2");
        EXPECT_EQ(editor.findChild<QLineEdit*>("Formula1")->text(), costformulas::DefaultCostFormula(1));
        editor.findChild<QLineEdit*>("Formula1")->setText("人工费*0.2");
        responder.onMessage("确定覆盖原先的公式？", ui::Button::Ok)
            .onMessage("公式保存成功。", ui::Button::Ok);
        ASSERT_TRUE(editor.save());
        // Saving formula 1 leaves formula 3 at the 2 stored elsewhere.
        EXPECT_TRUE(rows().contains("Velk3=2")) << rows().toStdString();
        EXPECT_TRUE(rows().contains("Velk1=人工费*0.2")) << rows().toStdString();
    }
    FormulaEditor editor(store);
    EXPECT_EQ(editor.findChild<QLineEdit*>("Formula1")->text(), "人工费*0.2")
        << "the save shows when reopened";
    // The where clause changes Velk3 only from 2, so it applies after the save kept that value.
    storeElsewhere("update fuzuxinxi set text='Velk3=3' where name='Velkexp' and text='Velk3=2'");
    editor.findChild<QLineEdit*>("Formula4")->setText("总成本*5");
    responder.onMessage("已被其他工作站修改", ui::Button::Ok);
    EXPECT_FALSE(editor.save());
    // After the refused save, the untouched field shows the newly stored 3 while the typed field
    // keeps 总成本*5; the next save writes both.
    EXPECT_EQ(editor.findChild<QLineEdit*>("Formula3")->text(), "3");
    EXPECT_EQ(editor.findChild<QLineEdit*>("Formula4")->text(), "总成本*5");
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(rows().contains("Velk3=3")) << rows().toStdString();
    EXPECT_TRUE(rows().contains("Velk4=总成本*5")) << rows().toStdString();
}

// A formula typed into the editor comes back whole from the store at the next load: the editor
// takes no more characters than the load keeps.
TEST_F(BulkPriceTest, TypedFormulaLoadsBackWhole) {
    CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    FormulaEditor editor(store);
    // 241 characters: 120 repetitions of 1+ and a final 1.
    const QString typed = QString("1+").repeated(120) + "1";
    QLineEdit* third = editor.findChild<QLineEdit*>("Formula3");
    third->clear();
    QTest::keyClicks(third, typed);
    const QString kept = third->text();
    // The field's length limit cuts the typing short, so kept is the longest text the load can
    // hold.
    EXPECT_LT(kept.size(), typed.size()) << "the field refuses what the load would cut";
    responder.onMessage("确定覆盖原先的公式？", ui::Button::Ok).onMessage("公式保存成功。", ui::Button::Ok);
    ASSERT_TRUE(editor.save());
    costformulas::LoadStoredFormulas(SettingsStore(data.IBTransaction1).readRows("Velkexp"));
    // The reloaded text equals what the field accepted.
    EXPECT_EQ(costformulas::GetCostFormulaText(3), kept);

    QStringList formulas;
    for (int kind = 1; kind <= 4; ++kind)
        formulas << costformulas::DefaultCostFormula(kind);
    formulas[2] = typed;
    // check returns a warning for the full 241 characters rather than accepting text the load
    // would cut.
    EXPECT_TRUE(FormulaEditor::check(formulas)) << "a longer text is refused, not stored cut";
}

TEST_F(BulkPriceTest, ClassCoefficientCommandRewritesTheEntry) {
    // bdlei holds a class entry with a coefficient after ~, and bomzilei holds a subclass entry
    // without one.
    exec("insert into fuzuxinxi(name,text) values('bdlei','A戒指~2.5;')");
    exec("insert into fuzuxinxi(name,text) values('bomzilei','B耳环')");
    settings.ProductClasses = {"A戒指~2.5;"};
    QString entry = "A戒指~2.5;";
    // SET followed by a number replaces the coefficient in the entry, in settings.ProductClasses,
    // in ClassCoefficients under the key A, and in the stored row.
    ASSERT_TRUE(costs.SetCategoryCoefficient(1, entry, "SET2.8").changed);
    EXPECT_EQ(entry, "A戒指~2.8;");
    EXPECT_EQ(settings.ClassCoefficients.value("A"), 2.8);
    EXPECT_EQ(settings.ProductClasses, QStringList{"A戒指~2.8;"});
    EXPECT_EQ(value("select text from fuzuxinxi where name='bdlei'").toString(), "A戒指~2.8;");

    QString subclass = "B耳环";
    ASSERT_TRUE(costs.SetCategoryCoefficient(2, subclass, "SET 1.5").changed);
    // An entry without a coefficient gets ~1.5; appended after a space. A non-number after SET
    // changes nothing and leaves the entry as rewritten.
    EXPECT_EQ(value("select text from fuzuxinxi where name='bomzilei'").toString(), "B耳环 ~1.5;");
    EXPECT_FALSE(costs.SetCategoryCoefficient(2, subclass, "SETabc").changed);
    EXPECT_EQ(subclass, "B耳环 ~1.5;");

    // An entry the stored list does not hold (changed elsewhere) changes nothing.
    QString gone = "C手链";
    // C手链 is not in the stored list, so nothing is written, the entry is left as passed, and the
    // message names it.
    const LookupBox::CoefficientOutcome outcome = costs.SetCategoryCoefficient(2, gone, "SET2");
    EXPECT_FALSE(outcome.changed);
    EXPECT_TRUE(outcome.message.contains("C手链")) << outcome.message.toStdString();
    EXPECT_EQ(gone, "C手链");
    EXPECT_EQ(value("select count(*) from fuzuxinxi where text like '%~2;'").toInt(), 0);
}
