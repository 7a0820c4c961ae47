/*
 * Tests drive the login window of the program's own assembly through typeLogin and check how each
 * attempt ends. They read the status label, the progress bar, the dialog result and the windows
 * the program made. The LoginWindow fixture gives every test the office's database with the user
 * boss. It counts calls of the program's quit callback instead of ending the process. The recorder
 * keeps the programs started, and the responder answers message boxes by their text. Most tests
 * end with responder.unexpected() empty, which shows that only the boxes a test expects were
 * shown.
 */
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "CostFormulas.h"
#include "LoginOffice.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestSql.h"
#include "Transaction.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/login/OnlineUpgrade.h"
#include "ordermgr/messenger/MessengerWindow.h"

using namespace ordermgr;

namespace {

// The path the recorder must show when the set-up tool is started: "serverset" in the directory of
// the running test executable.
QString setupTool() {
    return QCoreApplication::applicationDirPath() + "/serverset";
}

} // namespace

// The login window of the program's own assembly, on the test office's main database.
class LoginWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so the office, its database and its bus port exist
    // before OrderProgram is constructed; SetUp then only adds the user and replaces the quit
    // action.
    void SetUp() override {
        office.addUser("boss", "Secret1");
        program.setQuit([this] { ++quits; });
    }
    // A login loads the cost formulas into state that outlives the program object, so each test
    // clears them to keep a loaded "1+2" from reaching the next one.
    void TearDown() override { costformulas::ClearCostFormulas(); }

    LoginDialog& login() { return program.loginWindow(); }
    QPushButton* button1() { return login().findChild<QPushButton*>("Button1"); }
    // A value of 0 means no login step is under way; a login moves the bar through steps such as
    // 10, 20 and 30.
    int progress() { return login().findChild<QProgressBar*>("ProgressBar1")->value(); }
    QString password() { return login().findChild<QLineEdit*>("Edit2")->text(); }
    // The attempt failed and the window waits for the next one.
    void expectReadyAgain() {
        EXPECT_NE(login().result(), QDialog::Accepted);
        EXPECT_FALSE(login().endRequested());
        EXPECT_TRUE(button1()->isEnabled());
        EXPECT_EQ(progress(), 0);
        // No main window means the failed attempt built nothing of the program's windows.
        EXPECT_EQ(program.mainWindow(), nullptr);
    }

    // Declared first so the members after it can use its database and files.
    LoginOffice office;
    ui::Recorder recorder;
    ui::Responder responder;
    OrderProgram program;
    // Incremented by the quit callback; tests expect 0 except where leaving the login should end
    // the program.
    int quits = 0;
};

TEST_F(LoginWindow, AttemptsThatFailLeaveTheWindowReadyForTheNext) {
    // No name or password: the first-use hint, nothing else.
    responder.onMessage("需要输入用户名和密码才能登陆", ui::Button::Ok).once();
    typeLogin(login(), "boss", "");
    EXPECT_EQ(statusText(login()), "1.5.0 版 请先登陆");
    // No database object is made when the name or password is empty.
    EXPECT_EQ(program.data(), nullptr);

    // No inf.ini: the set-up tool starts, no box.
    QFile::rename(office.o.office.path("inf.ini"), office.o.office.path("inf.saved"));
    typeLogin(login(), "boss", "Secret1");
    EXPECT_EQ(statusText(login()), "服务器信息不存在，请先配置。");
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_EQ(recorder.programs().at(0).path, setupTool());
    expectReadyAgain();

    // The database cannot be reached (a missing file, a server that does not answer): the box,
    // the status and the set-up tool again.
    responder.onMessage("连接数据库失败，请检查网络设置或者重新配置服务器地址。", ui::Button::Ok);
    // A missing local file and a server address on port 1 where nothing answers; each start of the
    // set-up tool adds a recorded program, 1 + 2 = 3 in all.
    for (const QString& address :
         {office.o.office.path("gone.fdb"), QStringLiteral("127.0.0.1/1:/gone.fdb")}) {
        writeOrdersInfIni(office.o.office.path("inf.ini"), address, office.o.office.path("picture.fdb"));
        typeLogin(login(), "boss", "Secret1");
        EXPECT_EQ(statusText(login()), "连接失败，请检测网络设置。") << address.toStdString();
        expectReadyAgain();
    }
    EXPECT_EQ(recorder.programs().size(), 3);

    // inf.ini rewritten by the set-up tool is read again; a wrong password is refused, and the
    // name is matched exactly in the database.
    QFile::remove(office.o.office.path("inf.ini"));
    QFile::rename(office.o.office.path("inf.saved"), office.o.office.path("inf.ini"));
    responder.onMessage("用户名或密码错误，您无法登陆。", ui::Button::Ok);
    // A wrong-case password and a wrong-case name are each refused the same way, and the typed
    // password is left selected for retyping.
    for (const auto& [user, typed] : {std::pair{"boss", "secret1"}, std::pair{"BOSS", "Secret1"}}) {
        typeLogin(login(), user, typed);
        EXPECT_EQ(statusText(login()), "密码错误。");
        EXPECT_EQ(login().findChild<QLineEdit*>("Edit2")->selectedText(), typed);
        expectReadyAgain();
    }
    // The recent-user file is written only after a successful login.
    EXPECT_FALSE(QFile::exists(office.o.office.path("User.txt")));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(LoginWindow, ALoginOpensTheMainWindowAndKeepsTheName) {
    // Stored as formula 2, which the login loads: GetCostFormulaText(2) reads "1+2" afterwards.
    office.o.exec("insert into fuzuxinxi(name, text) values('Velkexp', 'Velk2=1+2')");
    EXPECT_EQ(login().recentUsers(), QStringList({"rir"}));
    typeLogin(login(), "boss", "Secret1");

    EXPECT_EQ(login().result(), QDialog::Accepted);
    EXPECT_TRUE(login().loginCompleted());
    EXPECT_TRUE(button1()->isEnabled());
    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(password(), "");
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_TRUE(program.mainWindow()->isVisible());
    EXPECT_NE(program.messenger(), nullptr);
    EXPECT_EQ(program.data()->CurrentUserId(), "boss");
    // The name that logged in comes first, ahead of the name listed before.
    EXPECT_EQ(office.lines("User.txt"), QStringList({"boss", "rir"}));
    EXPECT_EQ(costformulas::GetCostFormulaText(2), "1+2");
    EXPECT_EQ(quits, 0);
}

// The window connects as it shows, while the user types; the login takes that connection only
// while inf.ini still names the same database.
TEST_F(LoginWindow, TheConnectionMadeWhileTheUserTypesFollowsInfIni) {
    // Kept so inf.ini can point back at the working database in the second half.
    const QString mainFile = office.o.office.path("main.fdb");
    login().show();
    // inf.ini is changed after the window has shown, so the connection already being made no
    // longer matches what the file names.
    writeOrdersInfIni(office.o.office.path("inf.ini"), office.o.office.path("gone.fdb"),
                      office.o.office.path("picture.fdb"));
    responder.onMessage("连接数据库失败，请检查网络设置或者重新配置服务器地址。", ui::Button::Ok).once();
    QObject watch;
    QList<int> steps;
    QObject::connect(login().findChild<QProgressBar*>("ProgressBar1"), &QProgressBar::valueChanged, &watch,
                     [&steps](int value) { steps << value; });
    typeLogin(login(), "boss", "Secret1");
    EXPECT_EQ(statusText(login()), "连接失败，请检测网络设置。");
    // Attaching the database inf.ini now names shows steps 10 and 20, and the failure resets the
    // bar to 0.
    EXPECT_EQ(steps, QList<int>({10, 20, 0})) << "the attach of another database shows its step first";
    expectReadyAgain();

    // Shown again on a database that is missing: the attempt made meanwhile failed, and the
    // login tries again once inf.ini names the right one.
    login().hide();
    login().show();
    writeOrdersInfIni(office.o.office.path("inf.ini"), mainFile, office.o.office.path("picture.fdb"));
    typeLogin(login(), "boss", "Secret1");
    EXPECT_EQ(login().result(), QDialog::Accepted);
    EXPECT_EQ(program.data()->IBDatabase3ord.params().database, mainFile);
    EXPECT_EQ(program.data()->CurrentUserId(), "boss");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(LoginWindow, TheConnectionMadeWhileTheUserTypesIsTaken) {
    // The program's connections to the main database, seen from the office's own.
    const auto programConnection = [this]() -> qint64 {
        db::Transaction read(office.o.data.IBDatabase3ord, db::Transaction::Mode::ReadOnly);
        read.start();
        const QVariant id =
            testsql::value(read, "select min(mon$attachment_id) from mon$attachments "
                                 "where mon$system_flag = 0 and mon$attachment_id <> current_connection");
        read.commit();
        return id.isNull() ? 0 : id.toLongLong();
    };
    // Before the window shows, the program holds no connection of its own.
    ASSERT_EQ(programConnection(), 0);
    login().show();
    QDeadlineTimer deadline(10000);
    qint64 madeAhead = 0;
    // Polls every 10 ms; the single deadline of 10 s covers both waits below.
    while (!(madeAhead = programConnection()) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_NE(madeAhead, 0) << "no connection while the user types";
    while (!program.data()->mainConnectionAtHand() && !deadline.hasExpired())
        QThread::msleep(10);

    QObject watch;
    QList<int> steps;
    QObject::connect(login().findChild<QProgressBar*>("ProgressBar1"), &QProgressBar::valueChanged, &watch,
                     [&steps](int value) { steps << value; });
    typeLogin(login(), "boss", "Secret1");
    ASSERT_EQ(login().result(), QDialog::Accepted);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), 30) << "with the connection at hand the comparison is the first step";
    // The login's transaction runs on the connection made while the user typed, not on a new
    // attachment.
    EXPECT_EQ(testsql::value(program.data()->IBTransaction3, "select current_connection from rdb$database")
                  .toLongLong(),
              madeAhead);
    EXPECT_EQ(program.data()->CurrentUserId(), "boss");
}

// The row of the user the window offers is read with the connection made while the user types,
// and the typed password is compared with it from the press: a password another workstation
// changed in between still decides.
TEST_F(LoginWindow, APasswordChangedWhileTheUserTypesIsTheOneThatCounts) {
    // The name is set before showing, so the user row read ahead is boss's.
    login().findChild<QComboBox*>("ComboBox1")->setEditText("boss");
    login().show();
    QDeadlineTimer deadline(10000);
    while (!program.data()->mainConnectionAtHand() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(program.data()->mainConnectionAtHand());
    // The password is changed through the office's connection and committed, so the program's next
    // read sees it.
    ASSERT_EQ(UserTable(office.o.data.IBTransaction3).setPassword("boss", "Other2"), 1);
    office.o.data.IBTransaction3.commitRetaining();

    responder.onMessage("用户名或密码错误，您无法登陆。", ui::Button::Ok).once();
    // The old password, valid when the row was first read, is now refused.
    typeLogin(login(), "boss", "Secret1");
    expectReadyAgain();
    typeLogin(login(), "boss", "Other2");
    EXPECT_EQ(login().result(), QDialog::Accepted);
    EXPECT_EQ(program.data()->CurrentUserId(), "boss");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// The password is compared while the login reads ahead and makes the program's windows unshown:
// a refused password leaves none of it behind, on the first login and on a re-login alike.
TEST_F(LoginWindow, ARefusedPasswordLeavesNothingBehind) {
    office.o.exec("insert into fuzuxinxi(name, text) values('Velkexp', 'Velk2=1+2')");
    const QString defaultFormula = costformulas::GetCostFormulaText(2);
    responder.onMessage("用户名或密码错误，您无法登陆。", ui::Button::Ok);
    typeLogin(login(), "boss", "wrong");
    expectReadyAgain();
    EXPECT_EQ(program.messenger(), nullptr);
    EXPECT_EQ(program.sender(), nullptr);
    EXPECT_EQ(program.data()->CurrentUserId(), "");
    // Form1 is the name of a main window, so none may exist as a top-level window.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "Form1");
    EXPECT_EQ(costformulas::GetCostFormulaText(2), defaultFormula);
    EXPECT_FALSE(QFile::exists(office.o.office.path("User.txt")));

    typeLogin(login(), "boss", "Secret1");
    ASSERT_EQ(login().result(), QDialog::Accepted);
    OrderMainWindow* main = program.mainWindow();
    MessengerWindow* messenger = program.messenger();
    ASSERT_TRUE(main && main->isVisible() && messenger);
    EXPECT_EQ(costformulas::GetCostFormulaText(2), "1+2");

    office.addUser("status", "pw", "订单状态;");
    // relogin runs the dialog until it ends, so a zero-delay timer is what types into it from
    // inside that loop.
    QTimer::singleShot(0, &login(), [&] {
        // A wrong password during re-login must leave the boss session, its rights, windows, page
        // and User.txt untouched.
        typeLogin(login(), "status", "wrong");
        EXPECT_EQ(statusText(login()), "密码错误。");
        EXPECT_EQ(program.data()->CurrentUserId(), "boss");
        EXPECT_TRUE(program.data()->HasRight("客户管理", "浏览"));
        EXPECT_EQ(program.mainWindow(), main);
        EXPECT_EQ(program.messenger(), messenger);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->activePageIndex(), OrderMainWindow::CustomersPage);
        EXPECT_EQ(office.lines("User.txt"), QStringList({"boss", "rir"}));
        typeLogin(login(), "status", "pw");
    });
    program.relogin();
    EXPECT_EQ(program.data()->CurrentUserId(), "status");
    EXPECT_EQ(program.mainWindow(), main);
    EXPECT_EQ(main->activePageIndex(), OrderMainWindow::OrderStatusPage);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(LoginWindow, RecentUsersFromUserTxt) {
    office.addUser("c", "pw-c");
    office.writeFile("User.txt", "a\r\nb\r\nC\r\n");
    // A new program is constructed after User.txt is written because the list is read at
    // construction.
    OrderProgram fresh; // reads User.txt as it is now
    fresh.setQuit([this] { ++quits; });
    EXPECT_EQ(fresh.loginWindow().recentUsers(), QStringList({"a", "b", "C"}));
    EXPECT_EQ(fresh.loginWindow().findChild<QComboBox*>("ComboBox1")->currentText(), "a");

    typeLogin(fresh.loginWindow(), "c", "pw-c");
    ASSERT_EQ(fresh.loginWindow().result(), QDialog::Accepted);
    // After the login the file holds exactly this list, C first, spelled as in the file.
    EXPECT_EQ(office.lines("User.txt"), QStringList({"C", "b", "a"}));
}

TEST_F(LoginWindow, VersionGate) {
    // update.ini exists, so a too-old version below can start the updater.
    office.writeFile("update.ini", "[update]\r\nURL=\r\n");
    // Each required value here lets the login through without starting any program.
    for (const QString& required : {"1.6", "1.605", "1.61"}) {
        office.setSetting(1203, required);
        OrderProgram passing;
        passing.setQuit([this] { ++quits; });
        typeLogin(passing.loginWindow(), "boss", "Secret1");
        EXPECT_EQ(passing.loginWindow().result(), QDialog::Accepted) << required.toStdString();
    }
    EXPECT_TRUE(recorder.programs().isEmpty());

    // This value makes the gate refuse: the updater starts once, the window asks to end and
    // disables its button.
    office.setSetting(1203, "1.62");
    responder.onMessage("您的软件当前版本过低，需要先升级才能运行。", ui::Button::Ok);
    typeLogin(login(), "boss", "Secret1");
    EXPECT_TRUE(responder.wasShown("需要升级"));
    ASSERT_EQ(recorder.programs().size(), 1);
    EXPECT_EQ(recorder.programs().at(0).path, UpdaterPath());
    EXPECT_TRUE(login().endRequested());
    EXPECT_FALSE(login().loginCompleted());
    EXPECT_FALSE(button1()->isEnabled());
    EXPECT_EQ(program.mainWindow(), nullptr);

    // Enter in the password box starts nothing more.
    typeLogin(login(), "boss", "Secret1");
    EXPECT_EQ(recorder.programs().size(), 1);
}

TEST_F(LoginWindow, TooOldWithoutUpdateIniStillEnds) {
    office.setSetting(1203, "1.62");
    // Both boxes are answered; without update.ini no updater starts, yet the window still asks to
    // end.
    responder.onMessage("您的软件当前版本过低", ui::Button::Ok).onMessage("update.ini", ui::Button::Ok);
    typeLogin(login(), "boss", "Secret1");
    EXPECT_TRUE(responder.wasShown("找不到升级设置文件"));
    EXPECT_TRUE(recorder.programs().isEmpty());
    EXPECT_TRUE(login().endRequested());
    EXPECT_EQ(program.mainWindow(), nullptr);
}

TEST(LoginWindowBus, AFailedRegistrationEndsBeforeTheMainWindowShows) {
    LoginOffice office(QStringLiteral("192.0.2.1")); // no interface of this machine
    office.addUser("boss", "Secret1");
    ui::Responder responder;
    responder.onMessage("创建通讯端口失败。", ui::Button::Ok);
    OrderProgram program;
    typeLogin(program.loginWindow(), "boss", "Secret1");
    EXPECT_TRUE(responder.wasShown("错误"));
    EXPECT_TRUE(program.loginWindow().endRequested());
    EXPECT_NE(program.loginWindow().result(), QDialog::Accepted);
    // The main window already exists when bus registration fails, but it is never shown.
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_FALSE(program.mainWindow()->isVisible());
}

TEST_F(LoginWindow, ReLogin) {
    office.addUser("status", "pw", "订单状态;");
    typeLogin(login(), "boss", "Secret1");
    ASSERT_EQ(login().result(), QDialog::Accepted);
    OrderMainWindow* main = program.mainWindow();
    EXPECT_EQ(main->activePageIndex(), OrderMainWindow::CustomersPage);

    // Another user: same windows, that user's start page.
    QTimer::singleShot(0, &login(), [this] {
        EXPECT_EQ(statusText(login()), "换名登陆");
        typeLogin(login(), "status", "pw");
    });
    program.relogin();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(program.mainWindow(), main);
    EXPECT_EQ(program.data()->CurrentUserId(), "status");
    EXPECT_EQ(main->activePageIndex(), OrderMainWindow::OrderStatusPage);
    // The new user is put first in User.txt, ahead of the earlier names.
    EXPECT_EQ(office.lines("User.txt"), QStringList({"status", "boss", "rir"}));

    // Leaving the login window ends the program.
    QTimer::singleShot(0, &login(), [this] { login().quit(); });
    program.relogin();
    EXPECT_EQ(quits, 1);
}

TEST_F(LoginWindow, AUserWithoutAnyPageEnds) {
    // An empty module list gives the user no page to open.
    office.addUser("nobody", "pw", "");
    responder.onMessage("您的帐号没有开通，请联系管理员。", ui::Button::Ok);
    typeLogin(login(), "nobody", "pw");
    EXPECT_TRUE(responder.wasShown("您的帐号没有开通"));
    EXPECT_TRUE(login().endRequested());
    EXPECT_NE(login().result(), QDialog::Accepted);
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_FALSE(program.mainWindow()->isVisible());
}
