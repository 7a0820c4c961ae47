#include <QFile>
#include <QListWidget>

#include "DataGrid.h"
#include "Gbk.h"
#include "JourneyFixture.h"
#include "picture/core/PageTable.h"

namespace {

// The parts page as a user walks it: every step by keys, menu entries and clicks, the database
// checked afterwards.
class PartsJourney : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (form)
            QObject::connect(form->noticeBox, &NoticeBox::noticeShown,
                             [this](const QString& text) { notices << text; });
    }

    void typeIntoBox(const char* name, const QString& text) {
        auto* box = find<QComboBox>(name);
        ASSERT_TRUE(box && box->lineEdit());
        box->lineEdit()->setFocus(Qt::MouseFocusReason);
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), text);
        settle();
    }
    // A click into a field of the main window: the window becomes active again (a notice box
    // takes the activation when it shows) and the field gets the focus.
    // The user looks at the screen before going on: the record display, which follows the list
    // 200 to 300 ms after it moved, has shown the list's row.
    static void look() { settle(400); }
    void doubleClick(QWidget* widget) {
        ASSERT_TRUE(widget);
        QTest::mouseDClick(widget, Qt::LeftButton);
        settle();
    }
    QString shown(const char* name) {
        auto* edit = find<QLineEdit>(name);
        return edit ? edit->text().trimmed() : QString();
    }
    // A new part by F2, its fields typed, saved by Ctrl+S.
    void makePart(const QString& code, const QString& name, const QString& partClass, const QString& colour,
                  const QString& price) {
        focus("Edit44");
        press(QKeySequence(Qt::Key_F2));
        typeInto("Edit44", code);
        typeInto("Edit45", name);
        typeIntoBox("ComboBox4", partClass);
        typeIntoBox("ComboBox3", colour);
        typeInto("Edit61", price);
        focus("Edit61");
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        look();
    }
    // The row of the parts list holding the code, clicked as a user clicks it.
    void clickListRow(const QString& code) { clickGridRow("DBGridEh7", code); }
    QString partText(const QString& column, const QString& code) {
        return value("select " + column + " from ljxinxib where ljbh='" + code + "'").toString().trimmed();
    }
    double partNumber(const QString& column, const QString& code) {
        return value("select " + column + " from ljxinxib where ljbh='" + code + "'").toDouble();
    }

    QStringList notices;
};

TEST_F(PartsJourney, NewColourSaveCopyLockRenameAndClassPrice) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));

    makePart(QStringLiteral("FJ-001"), QStringLiteral("发夹扣"), QStringLiteral("发夹"),
             QStringLiteral("玫瑰金"), QStringLiteral("10"));
    EXPECT_EQ(notices, QStringList()) << "a new part is made and saved without a notice";
    EXPECT_EQ(partText("ljmc", "FJ-001"), QStringLiteral("发夹扣"));
    EXPECT_EQ(partText("leib", "FJ-001"), QStringLiteral("发夹"));
    EXPECT_EQ(partText("yans", "FJ-001"), QStringLiteral("玫瑰金"));
    EXPECT_EQ(partText("jlry", "FJ-001"), login.name);
    EXPECT_DOUBLE_EQ(partNumber("bzcb", "FJ-001"), 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fuzuxinxi where name='yse' and text='玫瑰金'")), 1)
        << "a typed colour joins the colour list";

    // F3 in the part's fields copies the code for a new part.
    focus("Edit44");
    press(QKeySequence(Qt::Key_F3));
    ASSERT_EQ(shown("Edit44"), QStringLiteral("FJ-001-2"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    look();
    EXPECT_EQ(partText("ljmc", "FJ-001-2"), QStringLiteral("发夹扣"));

    // The lock field's double click locks and opens the part shown.
    doubleClick(find<QLineEdit>("Edit56"));
    EXPECT_EQ(partText("suxs", "FJ-001-2"), QStringLiteral("锁定"));
    EXPECT_EQ(shown("Edit56"), QStringLiteral("锁定"));
    typeInto("Edit45", QStringLiteral("改不了"));
    focus("Edit45");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(lastNotice(), QStringLiteral("您没有此权限或资料已经锁定！该操作被取消。"));
    EXPECT_EQ(partText("ljmc", "FJ-001-2"), QStringLiteral("发夹扣"));
    doubleClick(find<QLineEdit>("Edit56"));
    EXPECT_EQ(partText("suxs", "FJ-001-2"), QStringLiteral("开放"));

    // "更改编号" of the context menu.
    focus("DBGridEh7");
    responder.onInput(QStringLiteral("新的编号"), QStringLiteral("FJ-002")).once();
    chooseFromContextMenu(QStringLiteral("更改编号"));
    EXPECT_EQ(lastNotice(), QStringLiteral("修改成功！"));
    EXPECT_EQ(count("select count(*) from ljxinxib where ljbh='FJ-001-2'"), 0);
    EXPECT_EQ(partText("ljmc", "FJ-002"), QStringLiteral("发夹扣"));
    EXPECT_EQ(shown("Edit44"), QStringLiteral("FJ-002"));

    // A class price change: +10 % raises the standard cost and moves the rise into the adjustment.
    responder.onMessage(QStringLiteral("您要进行价格调整吗？"), ui::Button::Yes)
        .once()
        .onInput(QStringLiteral("百分比格式"), QStringLiteral("+10%"))
        .once();
    chooseFromContextMenu(QStringLiteral("配件资料调整更新……/当前大类统一调价"));
    EXPECT_EQ(lastNotice(), QStringLiteral("调节完成！"));
    for (const char* code : {"FJ-001", "FJ-002"}) {
        SCOPED_TRACE(code);
        EXPECT_NEAR(partNumber("bzcb", code), 11, 1e-9);
        EXPECT_NEAR(partNumber("rgf", code), 1, 1e-9);
    }
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

TEST_F(PartsJourney, BatchCreationMakesOnePartPerColour) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));
    makePart(QStringLiteral("HB-1"), QStringLiteral("蝴蝶"), QStringLiteral("发夹"), QStringLiteral("银"),
             QStringLiteral("4"));
    ASSERT_EQ(partText("ljmc", "HB-1"), QStringLiteral("蝴蝶"));
    // The colours and suffixes the workstation keeps from an earlier batch.
    for (const auto& [name, lines] : {std::pair{"pl_add.txt", QStringLiteral("金\r\n黑\r\n")},
                                      std::pair{"pl_add2.txt", QStringLiteral("G\r\nK\r\n")}}) {
        QFile file(home() + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(lines));
    }

    responder.onMessage(QStringLiteral("批量添加是以当前资料为模版的"), ui::Button::Ok)
        .once()
        .onMessage(QStringLiteral("是否确定批量创建资料？"), ui::Button::Yes)
        .once();
    click("Button14");
    auto* batch = form->findChild<QWidget*>(QStringLiteral("pl_add_Form"));
    ASSERT_TRUE(batch && batch->isVisible()) << "the batch window is shown";
    auto* confirm = batch->findChild<QAbstractButton*>(QStringLiteral("Button1"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();

    EXPECT_EQ(partText("yans", "HB-1G"), QStringLiteral("金"));
    EXPECT_EQ(partText("yans", "HB-1K"), QStringLiteral("黑"));
    EXPECT_EQ(partText("ljmc", "HB-1K"), QStringLiteral("蝴蝶")) << "the shown part is the template";
    EXPECT_EQ(partText("yans", "HB-1"), QStringLiteral("银"));
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
}

// A workstation whose user last worked on the parts page: the login opens it, not the products page.
class PartsFirstJourney : public PartsJourney {
protected:
    void prepareOffice() override {
        PartsJourney::prepareOffice();
        QFile cols1(home() + QStringLiteral("cols1.dat"));
        ASSERT_TRUE(cols1.open(QIODevice::WriteOnly));
        cols1.write("ActivePageIndex=1\r\n");
    }
};

TEST_F(PartsFirstJourney, ListSelectionShowsThePart) {
    logInAsAdministrator();
    ASSERT_EQ(find<QTabWidget>("PageControl1")->currentIndex(), pageIndex(Page::Parts));
    makePart(QStringLiteral("A-1"), QStringLiteral("甲"), QStringLiteral("发夹"), QStringLiteral("银"),
             QStringLiteral("1"));
    makePart(QStringLiteral("B-1"), QStringLiteral("乙"), QStringLiteral("发夹"), QStringLiteral("银"),
             QStringLiteral("1"));
    ASSERT_EQ(count("select count(*) from ljxinxib"), 2);
    // The page shown again: the list reopens at its first row.
    showPage(QStringLiteral("供应商信息"));
    showPage(QStringLiteral("配件资料"));
    const QString first = shown("Edit44");
    const QString other = first == QStringLiteral("A-1") ? QStringLiteral("B-1") : QStringLiteral("A-1");

    clickListRow(other);
    settle(500);
    EXPECT_EQ(shown("Edit44"), other) << "the record display follows the list on the parts page";
    EXPECT_EQ(shown("Edit45"), other == QStringLiteral("A-1") ? QStringLiteral("甲") : QStringLiteral("乙"));
}

} // namespace
