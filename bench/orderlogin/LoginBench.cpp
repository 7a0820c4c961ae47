// The order program from "登陆" pressed to its main window shown, against a bare Qt window that
// attaches the same main database and shows itself (the limit). Both run in this process on the
// offscreen platform, alternately, five times each after one run of each to warm the caches; the
// medians give the ratio. The login is the program's own assembly: data module, user check,
// settings, cost formulas, main window with its pages, messenger and bus registration (bound to
// loopback), the online broadcast. The login compares the password with its stored hash on a
// thread of its own while it reads ahead and makes its windows unshown, so the figure "without the
// hash check" (the login's median less the comparison's median, timed alone) is the time the user
// waits beyond the comparison. The program attaches the main database while its login window waits
// for the user to type, and reads the row of the user it offers (the last one to log in), so the
// benchmark shows that window and leaves it 0.3 s before "登陆", as a user would (for far longer);
// the attach is then done before the press and the comparison starts with it, as for the user.
// Run: build/bench/bench_orderlogin [runs]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QUdpSocket>
#include <cstdio>
#include <thread>

#include "../support/BenchRatio.h"
#include "Attachment.h"
#include "GbkTextFile.h"
#include "InfIni.h"
#include "OwnThread.h"
#include "PasswordHash.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/UserRights.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/login/LoginDialog.h"

using namespace ordermgr;

namespace {

bool prepareOffice(TestOffice& office) {
    const db::ConnectionParams main = office.mainParams();
    QString error;
    if (!InfIni::write(office.path("inf.ini"),
                       InfIni::connectionValues(office.path("main.fdb"), main.user, main.password,
                                                office.path("picture.fdb"), main.user, main.password),
                       &error)) {
        std::fprintf(stderr, "cannot write inf.ini: %s\n", qPrintable(error));
        return false;
    }
    gbktextfile::replace(office.path("omrane.ini"), "[Lanpost]\nBindAddress=127.0.0.1\n");
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);

    OrderDataModule data;
    data.SetExeFolder(office.home());
    if (data.OpenDatabases(3) != 1) {
        std::fprintf(stderr, "cannot open the main database: %s\n", qPrintable(data.lastConnectionError()));
        return false;
    }
    std::array<QString, UserRights::Count> lists;
    lists.fill(
        QStringLiteral("客户管理;订单录入;转单;工序管理;订单状态;外购件备料;用户管理;系统设置;生产消息;"));
    UserTable(data.IBTransaction3).addUser("admin", "bench-pw", UserRights(lists).rightsText());
    testsql::exec(data.IBTransaction3,
                  "update rcinfo set rcflag = :f where rckey = 'main' and rcinteger = 1201",
                  {{"f", QString::number(probe.localPort())}});
    return true;
}

constexpr int TypingMilliseconds = 300;

double login() {
    OrderProgram program;
    program.setQuit([] {});
    LoginDialog& window = program.loginWindow();
    // The window shows and the user types; the program attaches meanwhile. A user takes far
    // longer than this to type a name and a password.
    window.show();
    QEventLoop typing;
    QTimer::singleShot(TypingMilliseconds, &typing, &QEventLoop::quit);
    typing.exec();
    window.findChild<QComboBox*>("ComboBox1")->setEditText("admin");
    window.findChild<QLineEdit*>("Edit2")->setText("bench-pw");
    QElapsedTimer timer;
    timer.start();
    window.logIn();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!program.mainWindow() || !program.mainWindow()->isVisible()) {
        std::fprintf(stderr, "the login did not open the main window\n");
        return -1;
    }
    return ms;
}

double bare(const db::ConnectionParams& params) {
    QElapsedTimer timer;
    timer.start();
    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    transaction.start();
    QMainWindow window;
    window.resize(1024, 700);
    window.show();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The deliberately slow check of the typed password against its stored hash, which every login
// pays and the bare window does not. It runs as the login runs it, on a thread of its own that the
// caller waits for, so that the two times are taken alike.
double passwordCheck() {
    static const QString stored = passwordhash::hash("bench-pw");
    QElapsedTimer timer;
    timer.start();
    ownthread::start([] { return passwordhash::matches(stored, "bench-pw"); }).get();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchratio::ratioOnly(argc, argv); // the comparison is all this program runs
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    TestOffice office;
    if (!prepareOffice(office))
        return 1;
    const db::ConnectionParams params = office.mainParams();

    if (login() < 0)
        return 1;
    bare(params);
    std::vector<double> loginMs, bareMs, hashMs;
    for (int i = 0; i < runs; ++i) {
        loginMs.push_back(login());
        bareMs.push_back(bare(params));
        hashMs.push_back(passwordCheck());
        if (loginMs.back() < 0)
            return 1;
    }
    const double ratio = benchratio::median(loginMs) / benchratio::median(bareMs);
    const double hash = benchratio::median(hashMs);
    const double withoutHash = (benchratio::median(loginMs) - hash) / benchratio::median(bareMs);
    std::printf(
        "ordermgr from 登陆 to its main window: %.0f ms against a bare window with one attach: %.0f ms "
        "(median of %d, %u cores): ratio %.2f; the password hash check alone takes %.0f ms, "
        "without it the ratio is %.2f\n",
        benchratio::median(loginMs), benchratio::median(bareMs), runs, std::thread::hardware_concurrency(),
        ratio, hash, withoutHash);
    benchratio::report("ordermgr login without the password hash check", "bench_orderlogin login",
                       benchratio::median(loginMs) - hash, benchratio::median(bareMs), runs);
    return 0;
}
