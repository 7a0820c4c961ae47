/*
 * Drives the running program through the settings a user keeps in the office's database:
 * lookup-list entries added and removed from their boxes, a product class's coefficient set by a
 * "SET" entry, the company details, a new user with chosen rights, and the type-ahead part lists.
 * Each case queues the responder's answers to the prompts and messages it expects before doing the
 * steps that show them. restartProgram destroys the window and starts a new one against the same
 * office, so what a case reads after it must come back from the stored rows. listText reads those
 * rows back by list name.
 */
#include "JourneyFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "OfficeRows.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

namespace {

class SettingsJourney : public JourneyTest {
protected:
    // The notice box takes the activation when it shows; the user clicks back into the window.
    void doubleClick(QComboBox* box, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_TRUE(box);
        // An editable box gets the double-click on its line edit, where the mouse lands; a box
        // without one takes it itself.
        QWidget* target = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
        QTest::mouseDClick(target, Qt::LeftButton, modifiers);
        settle();
        activate();
    }

    void clickButtonCaptioned(const QString& caption) {
        QPushButton* found = nullptr;
        // The last visible button with the caption wins; a hidden one with the same caption on
        // another page is skipped.
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->text() == caption && button->isVisible())
                found = button;
        ASSERT_TRUE(found) << "no button " << caption.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
        settle();
        activate();
    }

    void restartProgram() {
        // The window is closed without its closing question and freed before startProgram, so only
        // one program window exists at a time.
        form->closeWithoutQuestion();
        form.reset();
        startProgram();
    }

    QString listText(const QString& name) {
        // The list name goes into the query as given; callers pass only fixed names such as "yse"
        // or "dlei".
        return value("select text from fuzuxinxi where name='" + name + "'").toString();
    }
};

TEST_F(SettingsJourney, LookupEntriesAreAddedAndDeletedByDoubleClickAndByTheClassMenu) {
    // The once() answers are used in order: the first by the colour box's double-click, the next
    // two by the two "添加大类" runs.
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("玫瑰金")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("耳饰")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("一二三四五六七")).once();
    responder.onMessage(QStringLiteral("最多允许12个字符"), ui::Button::Ok);
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));

    auto* colours = find<QComboBox>("ComboBox3");
    doubleClick(colours);
    EXPECT_EQ(lastNotice(), QStringLiteral("添加成功！"));
    EXPECT_EQ(listText("yse"), QStringLiteral("玫瑰金"));
    choose(colours, QStringLiteral("玫瑰金"));
    // With Ctrl held, the double-click removes the chosen entry from the table and from the box.
    doubleClick(colours, Qt::ControlModifier);
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='yse'"), 0);
    EXPECT_EQ(colours->findText(QStringLiteral("玫瑰金")), -1);

    // "添加大类" from the class box's menu; seven Chinese characters are 14 bytes, too many.
    auto* classes = find<QComboBox>("ComboBox4");
    auto* addClass = classes->findChild<QAction*>("AddPartClassEntry");
    ASSERT_TRUE(addClass);
    EXPECT_EQ(addClass->text(), QStringLiteral("添加大类"));
    addClass->trigger();
    settle();
    EXPECT_EQ(listText("dlei"), QStringLiteral("耳饰"));
    EXPECT_EQ(classes->currentText(), QStringLiteral("耳饰"));
    addClass->trigger();
    settle();
    // "一二三四五六七" counts 14 against the limit of 12, so the message shows and the count below stays
    // at the one class added before.
    EXPECT_TRUE(responder.wasShown(QStringLiteral("最多允许12个字符，一个汉字算两个字符。")));
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='dlei'"), 1);

    // The page's next showing refills the boxes from the loaded lists, which kept in step.
    showPage(QStringLiteral("产品资料"));
    showPage(QStringLiteral("配件资料"));
    EXPECT_GE(classes->findText(QStringLiteral("耳饰")), 0);
    // Any prompt without a queued answer lands in unexpected().
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(SettingsJourney, ProductClassCoefficientIsSetBySetCommand) {
    // Five answers for five double-clicks, in order: "A耳环" adds the class; "SET2.5" is used by the
    // run with no class shown and is refused; "SET2.8" sets it; "SETabc" and "SET0" fail.
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("A耳环")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("SET2.5")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("SET2.8")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("SETabc")).once();
    responder.onInput(QStringLiteral("请输入要添加的内容"), QStringLiteral("SET0")).once();
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));

    auto* classes = find<QComboBox>("ComboBox11");
    doubleClick(classes);
    EXPECT_EQ(listText("bdlei"), QStringLiteral("A耳环"));

    // No class shown: nothing is set, and the box is left as it was.
    classes->setCurrentIndex(-1);
    classes->setEditText(QString());
    doubleClick(classes);
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("请先选择要设置系数的大类")))
        << lastNotice().toStdString();
    EXPECT_EQ(listText("bdlei"), QStringLiteral("A耳环"));
    EXPECT_EQ(classes->currentText(), QString());

    choose(classes, QStringLiteral("A耳环"));
    doubleClick(classes);
    EXPECT_EQ(lastNotice(), QStringLiteral("设置系数成功：大类“A耳环”的系数为2.8。"));
    // After the set, the entry is stored as the class, " ~", the coefficient and ";", so "A耳环"
    // becomes "A耳环 ~2.8;" and the bare name is gone from the box.
    EXPECT_EQ(listText("bdlei"), QStringLiteral("A耳环 ~2.8;"));
    EXPECT_EQ(classes->currentText(), QStringLiteral("A耳环 ~2.8;"));
    EXPECT_EQ(classes->findText(QStringLiteral("A耳环")), -1);
    for (const char* bad : {"SETabc", "SET0"}) {
        doubleClick(classes);
        // Each failure notice names the rejected command and leaves the stored text at 2.8.
        EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("设置系数失败"))) << bad;
        EXPECT_TRUE(lastNotice().contains(QString::fromUtf8(bad))) << lastNotice().toStdString();
        EXPECT_EQ(listText("bdlei"), QStringLiteral("A耳环 ~2.8;"));
    }

    // The coefficient is read from the list at the next start.
    restartProgram();
    // After the restart, the loaded coefficients hold 2.8 under "A" for the class "A耳环".
    EXPECT_DOUBLE_EQ(form->Settings->ClassCoefficients.value(QStringLiteral("A")), 2.8);
}

TEST_F(SettingsJourney, CompanyInformationIsSavedAndReadBackAfterARestart) {
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));
    typeInto("Edit109", QStringLiteral("明珠饰品厂"));
    typeInto("Edit110", QStringLiteral("义乌市工业园"));
    typeInto("Edit128", QStringLiteral("12"));
    // Ctrl+S saves the page's fields into the lists read back below.
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("综合信息保存成功。"));
    EXPECT_EQ(listText("gsm"), QStringLiteral("明珠饰品厂"));
    EXPECT_EQ(listText("zhizaofei"), QStringLiteral("12"));

    restartProgram();
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));
    EXPECT_EQ(find<QLineEdit>("Edit109")->text(), QStringLiteral("明珠饰品厂"));
    EXPECT_EQ(find<QLineEdit>("Edit110")->text(), QStringLiteral("义乌市工业园"));
    EXPECT_EQ(find<QLineEdit>("Edit128")->text(), QStringLiteral("12"));
    // The restarted window's title begins with the saved company name.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("明珠饰品厂")))
        << form->windowTitle().toStdString();
}

TEST_F(SettingsJourney, UserAddedWithRightsLogsInAndHasThem) {
    // Every message containing "的权限" is answered Yes.
    responder.onMessage(QStringLiteral("的权限"), ui::Button::Yes);
    logInAsAdministrator();
    showPage(QStringLiteral("系统设置"));
    typeInto("Edit1", QStringLiteral("cangku"));
    typeInto("Edit2", QStringLiteral("k8-mima"));
    typeInto("Edit3", QStringLiteral("k8-mima"));
    // A click is made only when the box differs from the wanted state, so these eleven end up
    // unchecked and the next two checked whatever the page's defaults were.
    for (const char* box : {"CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10", "CheckBox11", "CheckBox12",
                            "CheckBox19", "CheckBox20", "CheckBox25", "CheckBox26", "CheckBox27"}) {
        auto* check = find<QCheckBox>(box);
        ASSERT_TRUE(check);
        if (check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton);
    }
    for (const char* box : {"CheckBox23", "CheckBox24"}) {
        auto* check = find<QCheckBox>(box);
        ASSERT_TRUE(check);
        if (!check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton);
    }
    settle();
    clickButtonCaptioned(QStringLiteral("添加用户"));
    EXPECT_EQ(lastNotice(), QStringLiteral("保存成功，下次启动该程序时此用户才能生效。"));

    restartProgram();
    logIn(QStringLiteral("cangku"), QStringLiteral("k8-mima"));
    // BitBtn1 still enabled is taken as the login having failed.
    ASSERT_FALSE(find<QAbstractButton>("BitBtn1")->isEnabled()) << "the new user was not logged in";
    showPage(QStringLiteral("配件仓库"));
    EXPECT_FALSE(form->Login->PageRefusedLabel->isVisible());
    // Without the product rights the products page stays closed to this user.
    auto* pages = find<QTabWidget>("PageControl1");
    const int warehouse = pages->currentIndex();
    QTabBar* tabs = pages->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("产品资料"))
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    settle();
    // Either the tab does not change or the page shows its refused label; both count as the page
    // being closed to this user.
    const bool refused = pages->currentIndex() == warehouse || form->Login->PageRefusedLabel->isVisible();
    EXPECT_TRUE(refused);
}

TEST_F(SettingsJourney, TypeAheadListsOfferPartsAndANewPartLineTakesItsClassLoss) {
    // "扣SH" with 5 gives class 扣 its default loss: P100 of class 扣 takes 5 below, P101 of class 链
    // has no such row and takes 0.
    addOfficeRows(home(),
                  {
                      "insert into ljxinxib(ljbh,ljmc,kcdw,guig,leib) values('P100','扣子','个','10mm','扣')",
                      "insert into ljxinxib(ljbh,ljmc,kcdw,guig,leib) values('P101','链条','条','2mm','链')",
                      "insert into ljxinxib(ljbh,ljmc,kcdw,guig,leib) values('Q200','扣环','个','8mm','扣')",
                      "insert into fuzuxinxi(name,text) values('扣SH','5')",
                  });
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));
    // Opening the list starts the record display's timer, which fills the fields with the list's
    // current part a moment later; typed text would be overwritten by it on a slow machine.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !form->findChild<QTimer*>("Timer1")->isActive() || form->ScrollTicks > 2; }, 30000))
        << "the parts page did not show its current record";

    // Codes that begin with the typed text; names that contain it.
    focus("Edit44");
    // Answered No in case the typed code asks to create a new part record.
    responder.onMessage(QStringLiteral("您要建一个新的物料主档吗"), ui::Button::No);
    typeInto("Edit44", QStringLiteral("P1"));
    auto* lookup = find<QListWidget>("ListBox5");
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(lookup->isVisible()) << "no type-ahead list under the part code";
    // Codes beginning with "P1": P100 and P101, not Q200.
    EXPECT_EQ(lookup->count(), 2);
    press(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(QApplication::focusWidget(), lookup);
    // Enter on the list takes the highlighted code and moves the focus on to the name field.
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(find<QLineEdit>("Edit44")->text(), QStringLiteral("P100"));
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("Edit45"));
    EXPECT_FALSE(lookup->isVisible());
    typeInto("Edit45", QStringLiteral("扣"));
    // Names containing "扣": 扣子 and 扣环.
    EXPECT_EQ(lookup->count(), 2);

    showPage(QStringLiteral("产品资料"));
    focus("Edit82");
    typeInto("Edit82", QStringLiteral("P10"));
    auto* parts = find<QListWidget>("ListBox2");
    ASSERT_TRUE(parts);
    ASSERT_TRUE(parts->isVisible()) << "no part list under the new line's code";
    ASSERT_EQ(parts->count(), 2);
    // Entries read as name, "^", code.
    EXPECT_EQ(parts->item(0)->text(), QStringLiteral("扣子^P100"));
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(find<QLineEdit>("Edit82")->text(), QStringLiteral("P100"));
    // Choosing the part fills its specification and its class's loss.
    EXPECT_EQ(find<QLineEdit>("Edit6")->text(), QStringLiteral("10mm"));
    EXPECT_EQ(find<QLineEdit>("Edit74")->text(), QStringLiteral("5"));
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("Edit83"));

    // A part of a class without a default loss takes 0.
    typeInto("Edit82", QStringLiteral("P101"));
    press(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(find<QLineEdit>("Edit74")->text(), QStringLiteral("0"));
    typeInto("Edit82", QStringLiteral("X"));
    // No part's code matches "X", so the notice shows.
    EXPECT_EQ(lastNotice(), QStringLiteral("查无此物！"));
}

} // namespace
