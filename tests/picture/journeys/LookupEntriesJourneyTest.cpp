#include "JourneyFixture.h"

#include <QListWidget>

namespace {

// Saves that fill a lookup list with their default (a product without paint or effect, a part
// without colour), repeated after leaving the page and coming back.
class LookupEntriesJourney : public JourneyTest {
protected:
    // The record display that follows the opening of a page's list has shown its row.
    void waitForRecordDisplay() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->ScrollTicks > 2; }));
    }
    int entries(const QString& list, const QString& text) {
        return count("select count(*) from fuzuxinxi where name='" + list + "' and text='" + text + "'");
    }
    void newProduct(const QString& name) {
        waitForRecordDisplay();
        focus("Edit69");
        press(QKeySequence(Qt::Key_F2));
        typeInto("Edit70", name);
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
    }
    void newPart(const QString& code) {
        waitForRecordDisplay();
        focus("Edit44");
        press(QKeySequence(Qt::Key_F2));
        typeInto("Edit44", code);
        typeInto("Edit45", QStringLiteral("扣"));
        typeInto("Edit61", "2");
        focus("Edit61");
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
    }
};

TEST_F(LookupEntriesJourney, EntriesASaveAddsAreStoredOnceAndOfferedAfterwards) {
    logInAsAdministrator();
    for (const QString& name : {QStringLiteral("手链"), QStringLiteral("项链"), QStringLiteral("耳环")}) {
        showPage(QStringLiteral("产品资料"));
        newProduct(name);
        ASSERT_EQ(count("select count(*) from bombiao where mingc='" + name + "'"), 1);
        showPage(QStringLiteral("配件资料"));
    }
    EXPECT_EQ(entries("bqise", QStringLiteral("无漆")), 1);
    EXPECT_EQ(entries("bzse", QStringLiteral("默认效果")), 1);
    showPage(QStringLiteral("产品资料"));
    EXPECT_GE(find<QComboBox>("ComboBox14")->findText(QStringLiteral("无漆")), 0);
    EXPECT_GE(find<QComboBox>("ComboBox15")->findText(QStringLiteral("默认效果")), 0);

    for (const QString& code : {QStringLiteral("KA-1"), QStringLiteral("KA-2")}) {
        showPage(QStringLiteral("配件资料"));
        newPart(code);
        ASSERT_EQ(count("select count(*) from ljxinxib where ljbh='" + code + "'"), 1);
        showPage(QStringLiteral("产品资料"));
    }
    EXPECT_EQ(entries("yse", QStringLiteral("无色")), 1);

    // The batch window offers the colours of the parts page's list.
    showPage(QStringLiteral("配件资料"));
    responder.onMessage(QStringLiteral("批量添加是以当前资料为模版的"), ui::Button::Ok).once();
    click("Button14");
    auto* batch = form->findChild<QWidget*>(QStringLiteral("pl_add_Form"));
    ASSERT_TRUE(batch && batch->isVisible());
    auto* colours = batch->findChild<QListWidget*>(QStringLiteral("ListBox1"));
    ASSERT_TRUE(colours);
    EXPECT_FALSE(colours->findItems(QStringLiteral("无色"), Qt::MatchExactly).isEmpty());
    batch->close();
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

} // namespace
