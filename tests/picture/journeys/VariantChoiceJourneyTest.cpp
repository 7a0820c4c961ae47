#include "JourneyFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QListWidget>

namespace {

// A product with two colour variants, each with lines of its own: the base has part P1 only, the
// silver variant (mask 2) part P2 only, the black one (mask 4) no line.
class VariantChoiceJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute(
            "insert into ljxinxib(ljbh,ljmc,kcdw,hsl,bzjj,bzcb,suxs) values('P1','扣','个',1,2,2,'开放')");
        execute(
            "insert into ljxinxib(ljbh,ljmc,kcdw,hsl,bzjj,bzcb,suxs) values('P2','珠','个',1,3,3,'开放')");
        execute("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo,zong,sming) values(1,'V1',"
                "'手链','开放','" +
                login.name + "',current_date,'金色','无漆','默认效果',10,'底色')");
        execute("insert into bomyanse(id,duse,qise,xiaoguo,jingchengben,maskcode,jlz,bzu) "
                "values(1,'银色','无漆','默认效果',25,2,'" +
                login.name + "','银色备注')");
        execute("insert into bomyanse(id,duse,qise,xiaoguo,jingchengben,maskcode,jlz,bzu) "
                "values(1,'黑色','无漆','默认效果',40,4,'" +
                login.name + "','黑色备注')");
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben,maskcode) "
                "values(1,'V1','P1','扣',2,0,2,4,1)");
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben,maskcode) "
                "values(1,'V1','P2','珠',5,0,3,15,2)");
    }

    QString text(const char* name) { return find<QLineEdit>(name)->text(); }
    // The part codes the part-line grid shows.
    QStringList partLines() {
        auto* grid = find<QAbstractItemView>("DBGridEh8");
        QStringList codes;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            codes << grid->model()->index(row, 0).data().toString().trimmed();
        return codes;
    }
    // The page shows the base product as stored.
    void expectBase() {
        EXPECT_EQ(text("Edit81"), QStringLiteral("底色"));
        EXPECT_EQ(find<QComboBox>("ComboBox13")->currentText(), QStringLiteral("金色"));
        EXPECT_EQ(partLines(), QStringList{"P1"});
        EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isChecked());
    }
    void expectSilver() {
        EXPECT_EQ(text("Edit81"), QStringLiteral("银色备注"));
        EXPECT_EQ(find<QComboBox>("ComboBox13")->currentText(), QStringLiteral("银色"));
        EXPECT_EQ(partLines(), QStringList{"P2"});
        EXPECT_TRUE(find<QCheckBox>("CheckBox2")->isChecked());
    }
    int variants(const QString& plating) {
        return count("select count(*) from bomyanse where id=1 and duse='" + plating + "'");
    }
};

TEST_F(VariantChoiceJourney, AVariantIsChosenByMouseAndByKeysEditedSavedAndDeleted) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    // The list shows its first product once the record display has run.
    ASSERT_TRUE(QTest::qWaitFor([this] { return text("Edit69").trimmed() == "V1"; }));
    auto* list = find<QListWidget>("ListBox7");
    ASSERT_EQ(list->count(), 3);
    expectBase();
    const QString baseTotal = text("Edit77");

    // The mouse moves onto the silver variant, over the variant box, and clicks it.
    activate();
    QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(1)).center());
    settle();
    ASSERT_GE(find<QWidget>("GroupBox3")->minimumWidth(), 593) << "the mouse did not reach the variant box";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    settle();
    ASSERT_EQ(list->currentRow(), 1);
    expectSilver();
    EXPECT_NE(text("Edit77"), baseTotal) << "the costs follow the variant's net cost";

    // By keys: up to the base and down again.
    focus("ListBox7");
    press(QKeySequence(Qt::Key_Up));
    expectBase();
    EXPECT_EQ(text("Edit77"), baseTotal);
    press(QKeySequence(Qt::Key_Down));
    expectSilver();

    // The remark of the variant shown, saved by Ctrl+S, lands on the variant, not on the base.
    typeInto("Edit81", QStringLiteral("改过的备注"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(value("select bzu from bomyanse where id=1 and duse='银色'").toString(),
              QStringLiteral("改过的备注"));
    EXPECT_EQ(value("select sming from bombiao where id=1").toString(), QStringLiteral("底色"));

    // Another workstation deletes the variant meanwhile: the next save writes nothing and says so.
    execute("delete from bomyanse where id=1 and duse='银色'");
    typeInto("Edit81", QStringLiteral("再改"));
    const QString gone = QStringLiteral(
        "产品 V1 的颜色效果 银色:无漆:默认效果 已被其他工作站删除。本次操作没有写入任何数据。");
    responder.onMessage(gone, ui::Button::Ok).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(responder.wasShown(gone));
    EXPECT_EQ(value("select count(*) from bomyanse where id=1 and bzu='再改'").toInt(), 0);

    // The black variant chosen by keys and deleted by Ctrl+Del: the page shows the base again.
    focus("ListBox7");
    press(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(text("Edit81"), QStringLiteral("黑色备注"));
    EXPECT_TRUE(partLines().isEmpty());
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否删除该颜色效果资料？"), ui::Button::Yes).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("是否删除该颜色效果资料？")));
    EXPECT_EQ(variants(QStringLiteral("黑色")), 0);
    expectBase();
    EXPECT_EQ(list->count(), 1);

    // With the base shown, Ctrl+Del asks about the product (answered No: nothing goes).
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否删除当前产品资料"), ui::Button::No).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_TRUE(responder.wasShown(QStringLiteral("是否删除当前产品资料")));
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='V1'"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// A variant added by a save is the one shown afterwards, and a copy saved from it is a new
// product showing its base, at once: nothing waits on the list's record display.
TEST_F(VariantChoiceJourney, AVariantAddedByASaveIsShownAndACopyShowsItsBase) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return text("Edit69").trimmed() == "V1"; }));
    auto* plating = find<QComboBox>("ComboBox13");
    activate();
    plating->setFocus();
    plating->setEditText(QStringLiteral("玫瑰金"));
    responder.onMessage(QStringLiteral("同编号新效果"), ui::Button::No).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(variants(QStringLiteral("玫瑰金")), 1);
    auto* list = find<QListWidget>("ListBox7");
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("玫瑰金:无漆:默认效果"));
    // The new variant's mask is neither the base's nor silver's: neither P1 nor P2 is its line.
    EXPECT_TRUE(partLines().isEmpty());
    EXPECT_TRUE(find<QCheckBox>("CheckBox2")->isChecked());

    focus("Edit69");
    press(QKeySequence(Qt::Key_F3));
    const QString copy = text("Edit69").trimmed();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(count("select count(*) from bombiao where cpbh='" + copy + "'"), 1);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    focus("Edit69");
    responder.onMessage(QStringLiteral("是否删除当前产品资料"), ui::Button::Yes).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='" + copy + "'"), 0);
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='V1'"), 1);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
