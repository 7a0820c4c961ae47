#include "JourneyFixture.h"
#include "DataGrid.h"
#include "Dataset.h"

namespace {

// The suppliers page as a user walks it: every step by keys, menu entries and clicks, the
// database checked afterwards.
class SuppliersJourney : public JourneyTest {
protected:
    QString shown(const char* name) {
        auto* edit = find<QLineEdit>(name);
        return edit ? edit->text().trimmed() : QString();
    }
    QString supplierText(const QString& column, const QString& code) {
        return value("select " + column + " from gysbiao where gysbn='" + code + "'").toString().trimmed();
    }
};

TEST_F(SuppliersJourney, NewSupplierCopyAndPartNumber) {
    logInAsAdministrator();
    showPage(QStringLiteral("供应商信息"));

    focus("Edit89");
    press(QKeySequence(Qt::Key_F2));
    EXPECT_EQ(shown("Edit103"), QStringLiteral("B"));
    EXPECT_EQ(shown("Edit104"), login.name);
    typeInto("Edit89", QStringLiteral("G-01"));
    typeInto("Edit90", QStringLiteral("王五"));
    typeInto("Edit91", QStringLiteral("华美饰品"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("保存成功！"));
    EXPECT_EQ(supplierText("gysgsm", "G-01"), QStringLiteral("华美饰品"));
    EXPECT_EQ(supplierText("gysxm", "G-01"), QStringLiteral("王五"));
    EXPECT_EQ(supplierText("cgy", "G-01"), login.name);
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='G-01'"), 1000) << "the receipt counter starts";

    // F3 in the supplier's fields copies the code for a new supplier; the old one keeps its row.
    focus("Edit89");
    press(QKeySequence(Qt::Key_F3));
    ASSERT_EQ(shown("Edit89"), QStringLiteral("G-01-2"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(supplierText("gysgsm", "G-01-2"), QStringLiteral("华美饰品"));
    EXPECT_EQ(count("select count(*) from gysbiao"), 2);

    // A double click on the goods box adds the supplier's own part number.
    auto* goods = find<QComboBox>("edit92");
    ASSERT_TRUE(goods && goods->lineEdit());
    responder.onInput(QStringLiteral("请输入要添加的料号"), QStringLiteral("X-100")).once();
    QApplication::setActiveWindow(form.get());
    QTest::mouseDClick(goods->lineEdit(), Qt::LeftButton);
    settle();
    EXPECT_EQ(lastNotice(), QStringLiteral("添加成功！"));
    EXPECT_EQ(value("select gysmc from gyslhdzb where gysbh='G-01-2' and gyslh='X-100'").toString().trimmed(),
              QStringLiteral("华美饰品"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(SuppliersJourney, ShortageListDeleteCurrentAndAll) {
    execute("insert into qlbiao(ljbh,ljmc,qlsl) values('L-1','扣子',5)");
    execute("insert into qlbiao(ljbh,ljmc,qlsl) values('L-2','链条',3)");
    logInAsAdministrator();
    showPage(QStringLiteral("供应商信息"));
    auto* shortages = find<grid::DataGrid>("DBGridEh13");
    ASSERT_TRUE(shortages && shortages->dataset());
    ASSERT_EQ(shortages->dataset()->rowCount(), 2);

    // Ctrl+Del in the shortage list deletes the current part's rows after the question.
    focus("DBGridEh13");
    shortages->dataset()->moveTo(1);
    responder.onMessage(QStringLiteral("真的要删除当前记录？"), ui::Button::Yes).once();
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(count("select count(*) from qlbiao where ljbh='L-2'"), 0);
    EXPECT_EQ(count("select count(*) from qlbiao"), 1);
    EXPECT_EQ(shortages->dataset()->rowCount(), 1) << "the list is reopened";

    // Ctrl+Shift+Del there empties it after two questions.
    focus("DBGridEh13");
    responder.onMessage(QStringLiteral("您要删除全部欠料单？"), ui::Button::Yes).once();
    responder.onMessage(QStringLiteral("再次提醒您"), ui::Button::Yes).once();
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(lastNotice(), QStringLiteral("欠料单被清理。"));
    EXPECT_EQ(count("select count(*) from qlbiao"), 0);
    EXPECT_EQ(shortages->dataset()->rowCount(), 0);
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
