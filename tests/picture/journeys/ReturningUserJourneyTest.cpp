#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "Gbk.h"
#include "JourneyFixture.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/app/PictureStartup.h"
#include "picture/common/ErrorHandler.h"

namespace {

// A user who comes back to the program: after a notice at start-up, a standby, a password change,
// a connection closed by hand.
class ReturningUserJourney : public JourneyTest {
protected:
    // The status line of the page of that object name.
    QString statusOf(const char* page) const {
        QWidget* sheet = form->findChild<QWidget*>(QLatin1String(page));
        auto* status = sheet ? sheet->findChild<QLabel*>(QStringLiteral("StatusText")) : nullptr;
        return status ? status->text() : QStringLiteral("(no status line)");
    }
    QAction* menuEntry(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }
    bool loggedIn() const { return !find<QWidget>("BitBtn1")->isEnabled(); }
    void expectNoUnexpectedBox() {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    }
};

// A workstation file with a mistyped setting: the program starts with a notice about it while the
// last user types the password.
class StartupNoticeJourney : public ReturningUserJourney {
protected:
    void prepareOffice() override {
        ReturningUserJourney::prepareOffice();
        QFile cols1(home() + QStringLiteral("cols1.dat"));
        ASSERT_TRUE(cols1.open(QIODevice::WriteOnly));
        cols1.write(("user_index=" + login.name + "\r\ntooltop=abc\r\n").toUtf8());
    }
};

// A new workstation: no cols1.dat, a mistyped setting in 配件仓设置.txt. The notice shows before
// the main window; the password typed at once, with Enter, logs in.
class NewWorkstationNoticeJourney : public ReturningUserJourney {
protected:
    void prepareOffice() override {
        ReturningUserJourney::prepareOffice();
        QFile settings(home() + QStringLiteral("配件仓设置.txt"));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("\r\n");
        settings.write(gbk::encode(QStringLiteral("列高=abc\r\n")));
    }
};

TEST_F(NewWorkstationNoticeJourney, PasswordTypedAtOnceLogsIn) {
    ASSERT_FALSE(QFile::exists(home() + QStringLiteral("cols1.dat")));
    // The main window shown as the program's start shows it (the fixture showed it already).
    picturestartup::showMainWindow(*form);
    settle();
    EXPECT_TRUE(lastNotice().contains(QStringLiteral("列高"))) << lastNotice().toStdString();
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing) << "no box has the keys";
    EXPECT_EQ(typing->objectName(), QStringLiteral("mimaEdit1"));
    typeText(typing, login.password);
    QTest::keyClick(typing, Qt::Key_Return);
    settle();
    EXPECT_TRUE(loggedIn());
}

TEST_F(StartupNoticeJourney, PasswordTypedWhileTheNoticeShowsLogsIn) {
    const QString notice = lastNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("cols1.dat tooltop=abc：不是整数"))) << notice.toStdString();
    focus("mimaEdit1");
    // The notice comes (again) while the user is at the password box.
    form->noticeBox->ShowNotice(notice);
    settle();
    EXPECT_TRUE(form->noticeBox->isVisible());
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->objectName(), QStringLiteral("mimaEdit1")) << "the notice took the focus";
    typeText(typing, login.password);
    QTest::keyClick(typing, Qt::Key_Return);
    settle();
    EXPECT_TRUE(loggedIn());
}

TEST_F(ReturningUserJourney, StandbyPasswordChangeAndLoggingInAgain) {
    logInAsAdministrator();
    ASSERT_TRUE(loggedIn());

    // Idle long enough: standby on the login page; the user logs out and in again.
    form->Login->Standby.setIdleSource([] { return qint64(24) * 3600 * 1000; });
    form->Login->Standby.checkIdle();
    form->Login->Standby.setIdleSource([] { return qint64(0); });
    auto* standby = find<QGroupBox>("GroupBox13");
    ASSERT_TRUE(standby);
    EXPECT_TRUE(standby->isVisible());
    click("Button1");
    logInAsAdministrator();
    EXPECT_TRUE(loggedIn());
    EXPECT_FALSE(standby->isVisible()) << "the standby box stays after logging in again";

    // The own password changed, then 重新登陆: the next login starts with an empty password box.
    showPage(QStringLiteral("登陆"));
    click("Button2");
    typeInto("mimaEdit1", login.password);
    typeInto("Edit4", QStringLiteral("neu-123"));
    typeInto("Edit5", QStringLiteral("neu-123"));
    click("Button2");
    EXPECT_EQ(lastNotice(), QStringLiteral("密码更改成功！"));
    click("Button1");
    EXPECT_FALSE(loggedIn());
    for (const char* field : {"mimaEdit1", "Edit4", "Edit5"})
        EXPECT_TRUE(find<QLineEdit>(field)->text().isEmpty()) << field << " keeps a password";
    logIn(login.name, QStringLiteral("neu-123"));
    EXPECT_TRUE(loggedIn());
    expectNoUnexpectedBox();
}

// 断开连接(&U), then another page: the user reads that the program is disconnected and how to
// connect again, not the engine's words; after 连接数据库(&L) the pages work again.
TEST_F(ReturningUserJourney, DisconnectedProgramSaysHowToConnectAgain) {
    logInAsAdministrator();
    showPage(QStringLiteral("产品资料"));
    QAction* disconnect = menuEntry("N11");
    QAction* connect = menuEntry("N10");
    ASSERT_TRUE(disconnect && connect);
    disconnect->trigger();
    settle();

    responder.onMessage(DisconnectedText, ui::Button::Ok);
    showPage(QStringLiteral("配件资料"));
    settle();
    EXPECT_TRUE(responder.wasShown(DisconnectedText));
    for (const auto& shown : responder.shown())
        EXPECT_FALSE(shown.request.text.contains(QStringLiteral("database handle"), Qt::CaseInsensitive))
            << shown.request.text.toStdString();
    expectNoUnexpectedBox();

    connect->trigger();
    settle();
    const int said = int(responder.shown().size());
    showPage(QStringLiteral("供应商信息"));
    settle();
    EXPECT_EQ(int(responder.shown().size()), said) << "connected again, the page opens without a box";
    expectNoUnexpectedBox();
}

// What a new user reads first on the parts, suppliers and warehouse pages.
TEST_F(ReturningUserJourney, PagesGreetWithTheirKeysAndTheApplicantPreset) {
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));
    EXPECT_EQ(statusOf("TabSheet7"),
              QStringLiteral(
                  "按F2键可以新建一物料主档，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。"));
    showPage(QStringLiteral("供应商信息"));
    EXPECT_EQ(
        statusOf("TabSheet6"),
        QStringLiteral(
            "F2新建一供应商资料，F3复制并新建、CTRL+S 键保存。双击供方料号的下拉框可以输入供应商的料号。"));
    showPage(QStringLiteral("配件仓库"));
    auto* applicant = find<QComboBox>("ComboBox17");
    ASSERT_TRUE(applicant);
    EXPECT_EQ(applicant->currentText(), QStringLiteral("内耗"));
    expectNoUnexpectedBox();
}

// 配件名称 typed and not saved, then a standby: the return shows the page as it was left, the typed
// name included, and Ctrl+S saves it. A command while the standby reconnects says so.
TEST_F(ReturningUserJourney, StandbyKeepsWhatWasTyped) {
    execute("insert into ljxinxib(ljbh, ljmc) values('P-1', '原名')");
    logInAsAdministrator();
    showPage(QStringLiteral("配件资料"));
    ASSERT_EQ(find<QLineEdit>("Edit45")->text().trimmed(), QStringLiteral("原名"));
    typeInto("Edit45", QStringLiteral("新名字"));

    form->Login->Standby.setIdleSource([] { return qint64(24) * 3600 * 1000; });
    form->Login->Standby.checkIdle();
    ASSERT_TRUE(find<QGroupBox>("GroupBox13")->isVisible());
    responder.onMessage(StandbyReconnectingText, ui::Button::Ok).once();
    form->Login->Errors.handle(std::runtime_error("invalid database handle"));
    EXPECT_TRUE(responder.wasShown(StandbyReconnectingText));

    form->Login->Standby.setIdleSource([] { return qint64(0); });
    form->Login->Standby.checkIdle();
    settle();
    EXPECT_FALSE(find<QGroupBox>("GroupBox13")->isVisible());
    EXPECT_EQ(find<QLineEdit>("Edit45")->text().trimmed(), QStringLiteral("新名字"))
        << "the typed name is gone";
    // The part made without a colour: the page asks about it at a save, standby or not.
    responder.onMessage(QStringLiteral("颜色修改了"), ui::Button::Yes);
    focus("Edit45");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    settle();
    EXPECT_EQ(value("select ljmc from ljxinxib where ljbh = 'P-1'").toString().trimmed(),
              QStringLiteral("新名字"));
    expectNoUnexpectedBox();
}

} // namespace
