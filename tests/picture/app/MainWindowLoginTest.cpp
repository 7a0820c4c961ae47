/*
 * Tests the login side of the main window. SetUp seeds two users straight into the main database:
 * boss with bkan and kxie, clerk with pjkan only. It then starts and shows the real window with
 * Timer2 stopped. logIn fills the user combo and password field before calling
 * MainWindowLogin::logIn. The tests then read the pages, notices, buttons and the pageActivated
 * signal to check wrong passwords, which page the first login opens, refused pages, log-out,
 * clearing of unsaved typing between users, own-password change, and standby with its return.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "OfficeInfIni.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/login/LoginPage.h"
#include "picture/login/UserAdministration.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductsPage.h"
#include "picture/suppliers/SuppliersPage.h"

using namespace picture;

namespace {

// The real main window over a test office, with its login side attached.
class MainWindowLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ini must exist before startUp() reads it.
        ASSERT_TRUE(writeOfficeInfIni(office));
        {
            // The seeding module lives only in this block and is gone before the window opens its
            // own connection.
            CatalogueDataModule data;
            data.connectMain(office.mainParams());
            testsql::exec(data.IBTransaction1,
                          "insert into YONGHUMING (NAME, PW, bkan, kxie) values ('boss', 'pw', '是', '是')");
            testsql::exec(data.IBTransaction1,
                          "insert into YONGHUMING (NAME, PW, pjkan) values ('clerk', 'pw', '是')");
        }
        form = CatalogueMainWindow::create(nullptr);
        ASSERT_TRUE(form->startUp());
        // Stopped so that its ticks cannot run between a test's steps while the test processes
        // events.
        form->findChild<QTimer*>("Timer2")->stop();
        form->show();
        login = form->Login;
        ASSERT_NE(login, nullptr);
        pages = form->pageControl();
    }

    // Reports no outcome: tests read the notice box or the state of BitBtn1.
    void logIn(const QString& name, const QString& password) {
        form->loginPage()->findChild<QComboBox*>("ComboBox7")->setCurrentText(name);
        form->loginPage()->findChild<QLineEdit*>("mimaEdit1")->setText(password);
        login->logIn();
    }

    TestOffice office;
    // A box the test does not expect fails it instead of waiting for a user.
    ui::Responder unexpectedBoxes;
    std::unique_ptr<CatalogueMainWindow> form;
    MainWindowLogin* login = nullptr;
    QTabWidget* pages = nullptr;
};

TEST_F(MainWindowLoginTest, LoginOpensTheFirstReadablePageAndActivatesIt) {
    QSignalSpy activated(login, &MainWindowLogin::pageActivated);
    // A wrong password shows a notice, clears the password field and leaves the login button
    // enabled.
    logIn("boss", "wrong");
    EXPECT_EQ(form->noticeBox->text(), "密码错误。");
    EXPECT_TRUE(form->loginPage()->findChild<QLineEdit*>("mimaEdit1")->text().isEmpty());
    EXPECT_TRUE(form->loginPage()->findChild<QPushButton*>("BitBtn1")->isEnabled());

    logIn("boss", "pw");
    EXPECT_FALSE(form->loginPage()->findChild<QPushButton*>("BitBtn1")->isEnabled());
    EXPECT_TRUE(form->ServerConnected);
    EXPECT_EQ(form->LoginName, "boss");
    // The products page is the first page boss may read, so the login opens it and sets WorkArea
    // to 5.
    EXPECT_EQ(pages->currentIndex(), pageIndex(Page::Products));
    EXPECT_EQ(form->WorkArea, 5);
    EXPECT_TRUE(activated.isEmpty()) << "the activation is posted, not run at once";
    QCoreApplication::processEvents();
    ASSERT_EQ(activated.size(), 1);
    // The queued activation carries 2 for the products page.
    EXPECT_EQ(activated[0][0].toInt(), 2);

    pages->setCurrentIndex(pageIndex(Page::Settings));
    QCoreApplication::processEvents();
    // The settings page activates with 16. Its user administration shows the logged-in user, and
    // boss's CheckBox20 is checked.
    EXPECT_EQ(activated.last()[0].toInt(), 16);
    EXPECT_EQ(login->UserAdmin->findChild<QLineEdit*>("Edit1")->text(), "boss");
    EXPECT_TRUE(login->UserAdmin->findChild<QCheckBox*>("CheckBox20")->isChecked());
}

TEST_F(MainWindowLoginTest, StoredStartPageWithoutTheRightShowsTheRefusal) {
    QSignalSpy activated(login, &MainWindowLogin::pageActivated);
    // The stored start page is the warehouse, which clerk has no right to read. The page is still
    // shown, with the refusal label over it, and no activation is posted.
    form->setStartPageIndex(pageIndex(Page::Warehouse));
    logIn("clerk", "pw");
    EXPECT_EQ(pages->currentIndex(), pageIndex(Page::Warehouse));
    EXPECT_TRUE(login->PageRefusedLabel->isVisibleTo(pages->widget(pageIndex(Page::Warehouse))));
    EXPECT_EQ(login->PageRefusedLabel->text(), "该页无法显示，您没有登陆或无权查看.");
    QCoreApplication::processEvents();
    EXPECT_TRUE(activated.isEmpty());

    // Moving to parts, which clerk may read, hides the label.
    pages->setCurrentIndex(pageIndex(Page::Parts));
    EXPECT_FALSE(login->PageRefusedLabel->isVisible());
}

TEST_F(MainWindowLoginTest, AfterLogOutEveryPageChangeIsRefused) {
    logIn("boss", "pw");
    // logInAgain logs out: the login button is enabled again.
    login->logInAgain();
    EXPECT_TRUE(form->loginPage()->findChild<QPushButton*>("BitBtn1")->isEnabled());
    EXPECT_EQ(pages->currentIndex(), pageIndex(Page::Products)) << "log out leaves the page shown";
    ui::Responder responder;
    responder.onMessage("请先登陆。", ui::Button::Ok, ui::Responder::Match::Exact);
    for (int page : {pageIndex(Page::Login), pageIndex(Page::Parts), pageIndex(Page::Settings)})
        EXPECT_FALSE(login->mayShowPage(page));
    // Each refused page, the login page included, shows the exact "请先登陆。" box once.
    EXPECT_EQ(responder.shown().size(), 3);

    login->UserAdmin->findChild<QLineEdit*>("Edit1")->setText("clerk");
    login->UserAdmin->deleteUser();
    EXPECT_EQ(form->noticeBox->text(), "请先登陆。");
    // Deleting a user while logged out is refused with a notice, and clerk still exists.
    EXPECT_TRUE(login->Service.rightsOf("clerk").has_value());
}

// A re-login is a new user: what the previous user typed into a record and left unsaved is gone
// when the next user opens the page, which shows the record as stored.
TEST_F(MainWindowLoginTest, ReLoginDropsWhatThePreviousUserTyped) {
    {
        CatalogueDataModule data;
        data.connectMain(office.mainParams());
        // Grants both users read and write on suppliers, parts and products, so each page shows
        // its record to either user.
        testsql::exec(
            data.IBTransaction1,
            "update YONGHUMING set cgkan='是', cgxie='是', pjkan='是', pjxie='是', bkan='是', bxie='是'");
        testsql::exec(data.IBTransaction1, "insert into gysbiao(gysbn,gysxm,xyed) values('G1','甲',1000)");
        testsql::exec(data.IBTransaction1,
                      "insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
                      "values(1,'A1','戒','开放','boss','2026-01-02','金色','无漆','默认效果')");
        testsql::exec(data.IBTransaction1, "insert into ljxinxib(ljbh,ljmc,kcdw,hsdw,hsl,yans,suxs) "
                                           "values('P1','名','个','个',1,'红','开放')");
    }
    const struct {
        Page page;
        QWidget* widget;
        const char* field;
        const char* stored;
    } cases[] = {{Page::Suppliers, form->suppliersPage(), "Edit90", "甲"},
                 {Page::Parts, form->partsPage(), "Edit45", "名"},
                 {Page::Products, form->productsPage(), "Edit70", "戒"}};
    // A page change alone does not fill the products page, so its record is shown by calling
    // showCurrentProduct directly.
    const auto show = [&](Page page) {
        pages->setCurrentIndex(pageIndex(page));
        QCoreApplication::processEvents();
        // The products list shows its record after a pause.
        if (page == Page::Products)
            form->productsPage()->showCurrentProduct();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        logIn("boss", "pw");
        show(c.page);
        auto* field = c.widget->findChild<QLineEdit*>(c.field);
        ASSERT_EQ(field->text(), QString::fromUtf8(c.stored));
        QTest::keyClicks(field, "typed");
        login->logInAgain();
        logIn("clerk", "pw");
        // Passing through the login page makes the next show() a real page change for clerk.
        pages->setCurrentIndex(pageIndex(Page::Login));
        show(c.page);
        // The field shows the stored value again, not the text boss typed before logging out.
        EXPECT_EQ(field->text(), QString::fromUtf8(c.stored));
        login->logInAgain();
    }
}

TEST_F(MainWindowLoginTest, OwnPasswordFields) {
    logIn("clerk", "pw");
    LoginPage& page = *form->loginPage();
    // The first call only opens the fields and relabels Button2. The second call, with the current
    // password in mimaEdit1 and two matching new entries, stores the change.
    login->changeOwnPassword();
    EXPECT_EQ(page.findChild<QPushButton*>("Button2")->text(), "确认");
    EXPECT_TRUE(page.findChild<QLineEdit*>("Edit4")->isEnabled() &&
                page.findChild<QLineEdit*>("Edit5")->isEnabled());
    page.findChild<QLineEdit*>("mimaEdit1")->setText("pw");
    page.findChild<QLineEdit*>("Edit4")->setText("neu");
    page.findChild<QLineEdit*>("Edit5")->setText("neu");
    login->changeOwnPassword();
    EXPECT_EQ(form->noticeBox->text(), "密码更改成功！");
    // Cancelling empties and disables the fields and restores the button label.
    login->cancelPasswordChange();
    EXPECT_EQ(page.findChild<QPushButton*>("Button2")->text(), "更改密码");
    EXPECT_TRUE(page.findChild<QLineEdit*>("Edit4")->text().isEmpty());
    EXPECT_FALSE(page.findChild<QLineEdit*>("Edit4")->isEnabled());

    login->logInAgain();
    logIn("clerk", "neu");
    // Logging in with the new password succeeds: the login button is disabled.
    EXPECT_FALSE(page.findChild<QPushButton*>("BitBtn1")->isEnabled());
}

TEST_F(MainWindowLoginTest, StandbyAndBack) {
    logIn("boss", "pw");
    QCoreApplication::processEvents(); // the products page activates before the user walks away
    qint64 idle = 300001;
    // Replaces the idle clock, so checkIdle sees the value the test sets.
    login->Standby.setIdleSource([&] { return idle; });
    // With 300001 reported, checkIdle goes to standby: the login page is shown, the main database
    // closes, and GroupBox13 shows the standby label.
    login->checkIdle();
    EXPECT_EQ(pages->currentIndex(), pageIndex(Page::Login));
    EXPECT_FALSE(form->ServerConnected);
    EXPECT_FALSE(form->data->IBDatabase1.isOpen());
    EXPECT_TRUE(form->findChild<QGroupBox*>("GroupBox13")->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("Label48")->text(), "待机中……");

    idle = 0;
    // Idle 0 brings both databases back and returns to the products page. The user is still logged
    // in and the user table is unchanged at 2 rows.
    login->checkIdle();
    EXPECT_TRUE(form->ServerConnected);
    EXPECT_TRUE(form->data->IBDatabase1.isOpen());
    EXPECT_TRUE(form->data->IBDatabase2.isOpen());
    EXPECT_EQ(pages->currentIndex(), pageIndex(Page::Products));
    EXPECT_FALSE(form->findChild<QGroupBox*>("GroupBox13")->isVisible());
    EXPECT_FALSE(form->loginPage()->findChild<QPushButton*>("BitBtn1")->isEnabled()) << "still logged in";
    EXPECT_EQ(testsql::value(form->data->IBTransaction1, "select count(*) from YONGHUMING").toInt(), 2);
}

} // namespace
