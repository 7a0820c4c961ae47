#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>

#include "../app/JourneyFixture.h"
#include "StringGrid.h"

namespace {

// The administrator of a fresh office walks the users and the settings tab of the program as its
// own start-up assembles it: a clerk is created with rights ticked in the grid, a process is
// added, the company name is saved and the console's usage text the office tool put there opens.
class UsersJourneyTest : public OrderJourneyTest {
protected:
    template <class T = QPushButton> T* on(QWidget* sheet, const char* name) {
        T* control = sheet->findChild<T*>(name);
        EXPECT_TRUE(control) << name;
        return control;
    }
    void press(QWidget* sheet, const char* name) {
        QPushButton* button = on(sheet, name);
        ASSERT_TRUE(button && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(edit, &typing);
    }
    static void clickCell(grid::StringGrid* grid, int column, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewport()->mapFrom(grid, grid->cellRect(column, row).center()));
        settle();
    }
};

TEST_F(UsersJourneyTest, AdministratorCreatesAClerkAndSetsUpTheOffice) {
    clickTab(TForm1::UsersPage);
    QWidget* users = form->TabSheet7;
    auto* grid = on<grid::StringGrid>(users, "StringGrid13");
    ASSERT_TRUE(grid);
    EXPECT_EQ(on<QListWidget>(users, "ListBox3")->count(), 1);
    clickCell(grid, 1, 2); // 订单录入 浏览
    clickCell(grid, 2, 2); // 订单录入 录入
    type(on<QLineEdit>(users, "Edit1"), "店员");
    type(on<QLineEdit>(users, "Edit2"), "pw");
    type(on<QLineEdit>(users, "Edit3"), "pw");
    responder.onMessage("创建用户成功！", ui::Button::Ok);
    press(users, "Button3");
    EXPECT_EQ(
        stored("select MCK || '|' || MSR || '|' || MGL from musertable where userid = '店员'").toString(),
        "订单录入;|订单录入;|");

    clickTab(TForm1::SettingsPage);
    QWidget* settings = form->TabSheet8;
    responder.onInput("工序名称", "电镀");
    responder.onMessage("工序添加成功。", ui::Button::Ok);
    press(settings, "Button1");
    EXPECT_EQ(stored("select count(*) from GXSDTABLE where GXM = '电镀'").toInt(), 1);

    auto* company = on<grid::StringGrid>(settings, "StringGrid6");
    company->setFocus();
    company->selectCell(1, 0);
    // The first key opens the cell's editor, which takes the rest.
    for (const QChar key : QStringLiteral("Omrane Ltd"))
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    responder.onMessage("信息已经保存！", ui::Button::Ok);
    press(settings, "Button6");
    EXPECT_EQ(stored("select rctext from rcinfo where rckey = 'main' and rcinteger = 1").toString(),
              "Omrane Ltd");

    auto* console = on<QLineEdit>(settings, "Edit4");
    type(console, "?");
    QTest::keyClick(console, Qt::Key_Return);
    settle();
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), home() + "glinfo.txt");
    EXPECT_TRUE(console->text().isEmpty());

    // The new process is a row of the rights grid when the users tab shows again.
    clickTab(TForm1::UsersPage);
    EXPECT_EQ(grid->cell(0, grid->rowCount() - 1), "电镀");
}

} // namespace
