/*
 * Tests program start and exit against a test office. Helpers write inf.ini with enciphered
 * credentials for the main and picture databases, seed users, and write or read cols1.dat in GBK.
 * The tests then run either CatalogueMainWindow::startUp or the whole picturestartup::start. They
 * check that a missing ini or an unreachable database ends the start at a named splash step and
 * launches serverset. They also check what a normal start fills in and what it does not load, the
 * cols1.dat round trip through exit, the splash percentages and mask, the remote-host rule, and
 * how display of a scrolled record waits.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "Dataset.h"
#include "Gbk.h"
#include "InfIni.h"
#include "KeyValueFile.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/PictureStartup.h"
#include "picture/app/StartupSplash.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/ConnectionSettings.h"
#include "picture/login/LoginPage.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/settings/SettingsPage.h"
#include "picture/warehouse/WarehousePage.h"

using namespace picture;

namespace {

// Used to show that a failed start leaves no window on screen.
bool anyWindowVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

class StartupTest : public ::testing::Test {
protected:
    // Set in the constructor, so an unanswered box fails the test even during a start made inside
    // a test body.
    StartupTest() {
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    }

    // The main database uses svnamedata, usnamedata and uspwdata; the picture database uses the
    // *pic keys. Both get the same credentials, enciphered by InfIni.
    void writeInfIni(const QString& mainPath, const QString& picturePath) {
        const QString user = InfIni::encipherCredential("SYSDBA");
        const QString password = InfIni::encipherCredential("masterkey");
        QString error;
        ASSERT_TRUE(InfIni::write(office.path("inf.ini"),
                                  {{"svnamedata", mainPath},
                                   {"usnamedata", user},
                                   {"uspwdata", password},
                                   {"svnamepic", picturePath},
                                   {"usnamepic", user},
                                   {"uspwpic", password}},
                                  &error))
            << error.toStdString();
    }
    void writeGoodInfIni() { writeInfIni(office.path("main.fdb"), office.path("picture.fdb")); }

    void addUsers(const QStringList& names) {
        CatalogueDataModule data;
        data.connectMain(office.mainParams());
        for (const QString& name : names)
            testsql::exec(data.IBTransaction1, "insert into YONGHUMING(NAME,PW) values(:n,'x')",
                          {{"n", name}});
    }

    void writeCols1(const QString& text) {
        QFile file(office.path("cols1.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(text));
    }
    KeyValueFile cols1() const { return KeyValueFile::read(office.path("cols1.dat")); }

    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    std::unique_ptr<CatalogueMainWindow> startForm() {
        auto form = CatalogueMainWindow::create(nullptr);
        EXPECT_TRUE(form->startUp());
        return form;
    }

    TestOffice office;
    ui::Recorder recorder;
    ui::Responder responder;
};

TEST_F(StartupTest, WithoutInfIniOnlyTheSetupToolStarts) {
    // With no inf.ini, start returns null. It launches serverset with no arguments and shows no
    // window.
    EXPECT_EQ(picturestartup::start(), nullptr);
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_TRUE(recorder.programs()[0].path.endsWith("/serverset"));
    EXPECT_TRUE(recorder.programs()[0].arguments.isEmpty());
    EXPECT_FALSE(anyWindowVisible());
}

TEST_F(StartupTest, AnUnreachableDatabaseEndsTheStart) {
    struct Case {
        const char* name;
        bool mainMissing;
        const char* step;
    };
    const Case cases[] = {{"main database", true, "连接数据服务器失败"},
                          {"picture database", false, "连接图片服务器失败"}};
    addUsers({"a"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString missing = office.path("missing.fdb");
        writeInfIni(c.mainMissing ? missing : office.path("main.fdb"),
                    c.mainMissing ? office.path("picture.fdb") : missing);
        // Made per case, so programs() counts only the launches of this case's start.
        ui::Recorder started;
        ui::Responder answers;
        answers.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        if (c.mainMissing)
            answers.onMessage("无法连接数据服务器！请检查网络！或者重新设置服务器地址", ui::Button::Ok);

        StartupSplash splash;
        auto form = CatalogueMainWindow::create(&splash);
        EXPECT_FALSE(form->startUp());
        // The splash keeps the step at which the start stopped: the main-database step or the
        // picture-database step.
        EXPECT_EQ(splash.lastStep(), QString::fromUtf8(c.step));
        EXPECT_EQ(answers.shown().size(), c.mainMissing ? 1 : 0);
        if (!c.mainMissing)
            EXPECT_EQ(form->noticeBox->text(), QString::fromUtf8("图片数据库打开失败！"));
        ASSERT_EQ(started.programs().size(), 1);
        EXPECT_TRUE(started.programs()[0].path.endsWith("/serverset"));
        // Nothing after the failing step ran.
        EXPECT_EQ(form->loginPage()->findChild<QComboBox*>("ComboBox7")->count(), 0);
        EXPECT_FALSE(form->ServerConnected);
        EXPECT_FALSE(form->findChild<QTimer*>("Timer2")->isActive());
        EXPECT_FALSE(form->data->IBDatabase2.isOpen());
        form.reset();

        // The whole start also ends in null with no window, once the failed form is gone.
        EXPECT_EQ(picturestartup::start(), nullptr);
        EXPECT_FALSE(anyWindowVisible());
    }
}

TEST_F(StartupTest, UndecipherableCredentialsEndTheStartLikeAnUnreachableDatabase) {
    QString error;
    ASSERT_TRUE(InfIni::write(
        office.path("inf.ini"),
        {{"svnamedata", office.path("main.fdb")}, {"usnamedata", "zz"}, {"uspwdata", "zz"}}, &error));
    // Credentials that cannot be deciphered end the start the same way: a box naming inf.ini, one
    // serverset launch and a null result.
    responder.onMessage("inf.ini", ui::Button::Ok);
    EXPECT_EQ(picturestartup::start(), nullptr);
    EXPECT_EQ(recorder.programs().size(), 1);
    EXPECT_TRUE(responder.wasShown("inf.ini"));
}

TEST(RemoteServerMode, HostNamesOfTheInternet) {
    struct Case {
        const char* path;
        bool remote;
    };
    // Going by these cases: a lowercase host with an internet suffix, alone or before ':', is
    // remote. A local path, a bare suffix, an IP address, an uppercase host or an empty path is
    // not.
    const Case cases[] = {
        {"/srv/office/main.fdb", false},
        {"db.example.com:/srv/main.fdb", true},
        {"x.net:/srv/main.fdb", true},
        {"office.cn:/srv/main.fdb", true},
        {".com:/srv/main.fdb", false},
        {"a.com", true},
        {"192.168.1.5:/srv/main.fdb", false},
        {"DB.EXAMPLE.COM:/srv/main.fdb", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRemoteServerPath(c.path), c.remote) << c.path;
}

TEST(Splash, PerCentOfFifteenSteps) {
    StartupSplash splash;
    // Worked: step 1 of 15 is 100/15 = 6.67, shown as 6. After twelve more steps, 13 × 100/15 =
    // 86.67 shows as 86, so the percentage is truncated.
    EXPECT_EQ(splash.progressText(), QString::fromUtf8("6％ 正在启动……"));
    for (int i = 2; i <= 13; ++i)
        splash.ShowStartupStep("x");
    EXPECT_EQ(splash.progressText(), QString::fromUtf8("86％ x"));
    EXPECT_FALSE(splash.mask().isEmpty()) << "only the letters show";
}

TEST(Splash, MaskIsTheLettersNotTheirBox) {
    StartupSplash splash;
    const QRegion mask = splash.mask();
    qint64 covered = 0;
    // Adds up the areas of the mask's rectangles; together they cover exactly the mask.
    for (const QRect& part : mask)
        covered += qint64(part.width()) * part.height();
    const qint64 window = qint64(splash.width()) * splash.height();
    EXPECT_TRUE(splash.rect().contains(mask.boundingRect()));
    // Strokes of two lines of text: far less than the window, far more than a few pixels.
    EXPECT_GT(covered, window / 50);
    EXPECT_LT(covered, window / 2);
}

TEST_F(StartupTest, ANormalStartFillsTheLoginPage) {
    writeGoodInfIni();
    addUsers({"Li ", "Vovu"});
    auto form = startForm();
    QStringList listed;
    for (int i = 0; i < form->loginPage()->findChild<QComboBox*>("ComboBox7")->count(); ++i)
        listed << form->loginPage()->findChild<QComboBox*>("ComboBox7")->itemText(i);
    listed.sort();
    // The user stored as "Li " is listed trimmed, and both users also appear in the settings
    // page's user list.
    EXPECT_EQ(listed, QStringList({"Li", "Vovu"}));
    EXPECT_EQ(form->settingsPage()->userList()->count(), 2);
    EXPECT_EQ(form->loginPage()->findChild<QComboBox*>("ComboBox7")->currentIndex(), 0);
    EXPECT_TRUE(form->ServerConnected);
    EXPECT_TRUE(form->findChild<QTimer*>("Timer2")->isActive());
    EXPECT_FALSE(form->RemoteServerMode);
    EXPECT_EQ(form->windowTitle(), " Omrane 6.1.1");
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // With no cols1.dat the toolbar position is 330, 760.
    EXPECT_EQ(form->ToolbarTop, 330);
    EXPECT_EQ(form->ToolbarLeft, 760);
    const QStringList captions{"登陆", "配件资料", "产品资料", "供应商信息", "配件仓库", "系统设置"};
    ASSERT_EQ(form->pageControl()->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(form->pageControl()->tabText(i), captions[i]);
    // A normal start launches no program, serverset included.
    EXPECT_TRUE(recorder.programs().isEmpty());
}

// The camera's capture and the script engine bring large libraries (multimedia, sound, Qml): the
// start loads none of them, their first use does.
TEST_F(StartupTest, ANormalStartLoadsNeitherTheCaptureNorTheScriptEngine) {
    writeGoodInfIni();
    auto form = startForm();
    // Linux's /proc/self/maps lists every library mapped into this process, so a library absent
    // from it was never loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    for (const char* library : {"libomrane_capture.so", "libQt6Multimedia.so", "libomrane_script_engine.so",
                                "libQt6Qml.so", "libomrane_rawprint_network.so"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

TEST_F(StartupTest, Cols1DatRoundTripsThroughExitAndStart) {
    writeGoodInfIni();
    addUsers({"a", "b"});
    struct Case {
        const char* name;
        const char* file; // null: no cols1.dat
        int pageAtExit;
        const char* user;
        int top, left;
        const char* printAfterReceipt;
        int page;
    };
    // Worked: an unknown stored user is kept as LoginName while the combo falls back to "a". An
    // empty tooltop gives 200. "yes" in checkbox18 survives and "x" is written back as "no". Exit
    // on the login page keeps the stored start page 3, and exit on page 4 writes 4.
    const Case cases[] = {
        {"no file", nullptr, 0, "", 330, 760, "no", 0},
        {"login page shown at exit keeps the start page",
         "user_index=gone\ncheckbox18=yes\nActivePageIndex=3\ntooltop=\ntoolleft=15\n", 0, "gone", 200, 15,
         "yes", 3},
        {"another page shown at exit",
         "user_index=b\ncheckbox18=x\nActivePageIndex=3\ntooltop=7\ntoolleft=8\n", 4, "b", 7, 8, "no", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(office.path("cols1.dat"));
        if (c.file)
            writeCols1(QString::fromUtf8(c.file));
        auto form = startForm();
        EXPECT_EQ(form->LoginName, QString::fromUtf8(c.user));
        EXPECT_EQ(form->loginPage()->findChild<QComboBox*>("ComboBox7")->currentText(),
                  QString(c.user) == "b" ? "b" : "a");
        form->pageControl()->setCurrentIndex(c.pageAtExit);
        ui::Responder exit;
        exit.onMessage("真的要退出Omrane？", ui::Button::Yes);
        EXPECT_TRUE(form->close());
        // A closed window has released its data module.
        EXPECT_EQ(form->data, nullptr);
        const KeyValueFile written = cols1();
        EXPECT_EQ(written.value("user_index"), QString::fromUtf8(c.user));
        EXPECT_EQ(written.value("checkbox18"), c.printAfterReceipt);
        EXPECT_EQ(written.value("ActivePageIndex"), QString::number(c.page));
        EXPECT_EQ(written.value("tooltop"), QString::number(c.top));
        EXPECT_EQ(written.value("toolleft"), QString::number(c.left));
    }
}

TEST_F(StartupTest, ExitKeepsTheShownToolbarPositionAndNoKeepsRunning) {
    writeGoodInfIni();
    auto form = startForm();
    {
        ui::Responder early;
        early.onMessage("请先登陆。", ui::Button::Ok);
        // Before login, showing the quick toolbar is refused with a box and the toolbar stays
        // hidden.
        form->showQuickToolBar();
        EXPECT_TRUE(early.wasShown("请先登陆。"));
        EXPECT_FALSE(form->quickToolBar()->isVisible());
    }
    // A disabled login button is what the window takes as logged in.
    form->loginPage()->findChild<QPushButton*>("BitBtn1")->setEnabled(false); // as after a login
    form->showQuickToolBar();
    EXPECT_TRUE(form->quickToolBar()->isVisible());
    form->quickToolBar()->move(40, 50);

    ui::Responder stay;
    stay.onMessage("真的要退出Omrane？", ui::Button::No)
        .once()
        .onMessage("真的要退出Omrane？", ui::Button::Yes);
    // No keeps the program running: cols1.dat is not written and the data module stays.
    EXPECT_FALSE(form->close());
    EXPECT_FALSE(QFile::exists(office.path("cols1.dat")));
    EXPECT_NE(form->data, nullptr);
    EXPECT_TRUE(form->close());
    // Each of the two exit questions beeps.
    EXPECT_EQ(stay.beeps(), 2);
    // The position written is where the toolbar was moved to, 40 across and 50 down.
    EXPECT_EQ(cols1().value("tooltop"), "50");
    EXPECT_EQ(cols1().value("toolleft"), "40");
}

TEST_F(StartupTest, ABadCols1ValueIsReportedAndTheDesignValueKept) {
    writeGoodInfIni();
    writeCols1("tooltop=abc\nActivePageIndex=9\ntoolleft=12\n");
    auto form = startForm();
    // An unreadable tooltop keeps 200, and ActivePageIndex 9 is past the six pages so the start
    // page is 0. Both lines are named in the notice, while toolleft 12 is taken.
    EXPECT_EQ(form->ToolbarTop, 200);
    EXPECT_EQ(form->ToolbarLeft, 12);
    EXPECT_EQ(form->startPageIndex(), 0);
    EXPECT_TRUE(form->noticeBox->text().contains("tooltop=abc"));
    EXPECT_TRUE(form->noticeBox->text().contains("ActivePageIndex=9"));
}

TEST_F(StartupTest, RecordDisplayRunsOnTheThirdTickAfterTheLastScroll) {
    writeGoodInfIni();
    addUsers({"a", "b", "c"});
    auto form = startForm();
    QList<int> shown;
    QObject::connect(form.get(), &CatalogueMainWindow::currentRecordShown, [&](int area) { shown << area; });
    db::Dataset& products = form->productsPage()->editor().productList();
    products.setSql("select NAME from YONGHUMING");
    products.open();

    form->WorkArea = 5;
    // ScrollTicks counts showScrolledRecord calls since the last move; starting it at 0 makes the
    // count below exact.
    form->ScrollTicks = 0;
    products.moveTo(1);
    form->showScrolledRecord();
    form->showScrolledRecord();
    products.moveTo(2); // scrolling again starts the count afresh
    form->showScrolledRecord();
    form->showScrolledRecord();
    EXPECT_TRUE(shown.isEmpty());
    form->showScrolledRecord();
    form->showScrolledRecord();
    form->showScrolledRecord();
    // Worked: after the move to row 2, ticks 1 and 2 show nothing, tick 3 emits area 5 once, and
    // ticks 4 and 5 add nothing.
    EXPECT_EQ(shown, QList<int>{5});

    form->WorkArea = 11;
    products.moveTo(0);
    for (int i = 0; i < 4; ++i)
        form->showScrolledRecord();
    EXPECT_EQ(shown, QList<int>{5}) << "other work areas show nothing";
}

} // namespace
