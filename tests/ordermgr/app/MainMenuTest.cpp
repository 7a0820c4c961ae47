#include "MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include "AppFolder.h"
#include "Launcher.h"

namespace {

class MainMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        logIn("clerk", {"客户管理", "订单录入", "订单状态"});
        makeWindow();
        attachBus();
        ASSERT_TRUE(form->showStartPage());
        form->show();
        settle();
    }

    QAction* action(const char* name) {
        QAction* found = form->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void trigger(const char* name) {
        if (QAction* a = action(name))
            a->trigger();
        settle();
    }
    static bool touch(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }
};

// "清空图片缓存" empties the picture cache the program made at start, only after Yes.
TEST_F(MainMenuTest, ClearPictureCache) {
    const QString cache = office.office.path("temp");
    ASSERT_TRUE(QDir(cache).exists()) << "the start makes the cache folder";
    ASSERT_TRUE(touch(cache + "/p1.jpg"));
    responder.onMessage("真的要清空图片缓存吗？", ui::Button::No).once();
    trigger("N14");
    EXPECT_TRUE(QFile::exists(cache + "/p1.jpg"));
    responder.onMessage("真的要清空图片缓存吗？", ui::Button::Yes);
    trigger("N14");
    EXPECT_FALSE(QFile::exists(cache + "/p1.jpg"));
    EXPECT_TRUE(QDir(cache).exists());
    EXPECT_EQ(responder.shown().last().request.caption, "清空缓存");
}

// The catalogue program is started from the program folder when it is there; "启动并关闭" then
// ends this program.
TEST_F(MainMenuTest, StartCatalogueProgram) {
    responder.onMessage("picture模块不存在。", ui::Button::Ok);
    trigger("N4");
    EXPECT_TRUE(recorder.programs().isEmpty());
    EXPECT_EQ(responder.shown().size(), 1);

    const QString program = ui::programPath("picture");
    ASSERT_TRUE(touch(program));
    trigger("N4");
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_EQ(recorder.programs().first().path, program);
    EXPECT_EQ(quits, 0);
    trigger("N40");
    EXPECT_EQ(recorder.programs().size(), 2);
    EXPECT_EQ(quits, 1);
    QFile::remove(program);
}

// Keys of the menu: F1 the help file, Ctrl+F the search of the page shown (not built yet) and
// nothing elsewhere, F2 the messenger, the login side's entries through their services.
TEST_F(MainMenuTest, KeysAndServices) {
    // Without the help file F1 says so, as a missing outside program is said.
    responder.onMessage("帮助文件ordermgrhelp.chm不存在。", ui::Button::Ok).once();
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(recorder.documents().isEmpty());
    ASSERT_EQ(responder.shown().size(), 1);
    const QString help = AppFolder::findFile("ordermgrhelp.chm");
    ASSERT_TRUE(touch(help));
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_TRUE(recorder.documents().first().toLocalFile().endsWith("/ordermgrhelp.chm"));
    QFile::remove(help);

    ASSERT_EQ(form->currentModule(), 1);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    auto* search = form->findChild<QWidget*>("TForm10");
    ASSERT_TRUE(search && search->isVisible()) << "Ctrl+F on the customers page opens the search";
    search->close();
    form->SetCurrentModule(4);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(responder.shown().size(), 1) << "only the missing help file was said";
    form->activateWindow();

    ASSERT_FALSE(messenger->isVisible());
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(messenger->isVisible());

    trigger("N8");
    trigger("N6");
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(upgrades, 1);
}

} // namespace
