#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "Responder.h"
#include "login/LoginOffice.h"
#include "login/ProgramOutput.h"
#include "ordermgr/app/OrderMainWindow.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/core/UserTable.h"
#include "ordermgr/messenger/MessengerWindow.h"

// Copies of the order program on loopback: the test program is the administrator's copy at
// 127.0.0.2 over a test office; the same test program started again runs a second copy at
// 127.0.0.3 over the same database, one test of its own that reports what its user sees on its
// standard output; a lanpost_peer at 127.0.0.4 (LANPOST_PEER, defined by the test target) is a
// third workstation that listens or sends what it is told.

// A line of the second copy's report.
inline void reportLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The second copy's home: its own files, the first copy's databases, the bus at 127.0.0.3.
inline void makeSecondCopyHome(const QTemporaryDir& home, const QString& parentHome) {
    ASSERT_TRUE(home.isValid());
    qputenv("OMRANE_HOME", QFile::encodeName(home.path() + '/'));
    ASSERT_TRUE(
        writeOrdersInfIni(home.filePath("inf.ini"), parentHome + "main.fdb", parentHome + "picture.fdb"));
    ASSERT_TRUE(gbktextfile::replace(home.filePath("omrane.ini"), "[Lanpost]\nBindAddress=127.0.0.3\n"));
}

// The user the second copy logs in as: "worker" unless OMRANE_SECOND_USER names another.
inline QString secondCopyUser() {
    const QString user = qEnvironmentVariable("OMRANE_SECOND_USER");
    return user.isEmpty() ? QStringLiteral("worker") : user;
}

// A bus payload as a copy of the office sends it: marked with the office's tag.
inline QString officeTagged(LoginOffice& office, const QString& payload) {
    const std::optional<ordermgr::OfficeTag> tag =
        ordermgr::AdminAuthenticator(office.o.data.IBTransaction3).officeTag();
    EXPECT_TRUE(tag && !tag->isEmpty());
    return tag ? tag->mark(payload) : payload;
}

// Types the user's login (password "pw") and, when a page is given (OrderMainWindow::PageIndex), shows
// that tab as a click on it would; the main window, or null when the login failed.
inline ordermgr::OrderMainWindow* logInAndShow(ordermgr::OrderProgram& program, const QString& user,
                                               std::optional<int> page = std::nullopt) {
    typeLogin(program.loginWindow(), user, "pw");
    ordermgr::OrderMainWindow* form = program.mainWindow();
    if (form && page) {
        form->ActivatePageNumber(*page + 1);
        form->RefreshActivePage();
    }
    return form;
}

// The variable the first copy hands its home to the second copy in.
inline constexpr char SecondCopyHomeVariable[] = "OMRANE_SECOND_COPY_OF";

inline QString secondCopyHomeTemplate() {
    const QString parentHome = qEnvironmentVariable(SecondCopyHomeVariable);
    return parentHome.isEmpty() ? QDir::tempPath() + QStringLiteral("/second-XXXXXX")
                                : parentHome + QStringLiteral("second-XXXXXX");
}

// The second copy's side: a test that runs only when the first copy starts it (startSecondCopy
// names the one test the second copy runs) with its home in the variable. It makes its own home over the
// first copy's databases, logs in and then watches what its user sees until the program quits or a minute has
// passed. Every box is answered as its responder says; one it has no answer for is reported as "unexpected
// <box>".
class SecondCopyTest : public ::testing::Test {
protected:
    SecondCopyTest() {
        responder.setFailureHandler([](const QString& what) { reportLine("unexpected " + what); });
    }

    void SetUp() override {
        const QString parentHome = qEnvironmentVariable(SecondCopyHomeVariable);
        if (parentHome.isEmpty())
            GTEST_SKIP() << "started only by the first copy's test";
        ASSERT_NO_FATAL_FAILURE(makeHome(parentHome));
    }

    // The program ends before the fixture's own members, which a test's office may be.
    void TearDown() override { program.reset(); }

    // The home this copy runs in; another office of its own overrides it.
    virtual void makeHome(const QString& parentHome) { makeSecondCopyHome(home, parentHome); }

    // Starts the program and logs the user in (see logInAndShow). When the program quits, the
    // boxes left and reportAtQuit are reported, then "quit", and the watch ends.
    ordermgr::OrderMainWindow* logIn(const QString& user, std::optional<int> page = std::nullopt) {
        program = std::make_unique<ordermgr::OrderProgram>();
        program->setQuit([this] {
            reportBoxes();
            if (reportAtQuit)
                reportAtQuit();
            reportLine("quit");
            loop.quit();
        });
        return logInAndShow(*program, user, page);
    }

    // Logs the user in showing the page (OrderMainWindow::PageIndex), every box answered with OK;
    // the page's sheet, null when the login failed.
    QWidget* logInShowing(const QString& user, int page) {
        responder.onMessage("", ui::Button::Ok);
        ordermgr::OrderMainWindow* form = logIn(user, page);
        return form ? form->pageSheet(page) : nullptr;
    }

    // Reports "ready", then runs the watch every 20 ms until the program quits or a minute has
    // passed.
    void watchUntilTheEnd(const std::function<void()>& watch) {
        reportLine("ready");
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, watch);
        timer.start(20);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // "box <text>" for every box shown since the last call.
    void reportBoxes() {
        for (; reportedBoxes < responder.shown().size(); ++reportedBoxes)
            reportLine("box " + responder.shown().at(reportedBoxes).request.text);
    }

    // "<what> <now>" when now differs from what was reported last under that name; the first
    // time always.
    void reportChange(const QString& what, const QString& now) {
        const auto last = lastReported.find(what);
        if (last != lastReported.end() && *last == now)
            return;
        reportLine(what + ' ' + now);
        lastReported.insert(what, now);
    }

    // Inside the first copy's home, which the first copy removes whatever becomes of this copy.
    QTemporaryDir home{secondCopyHomeTemplate()};
    ui::Responder responder;
    std::unique_ptr<ordermgr::OrderProgram> program;
    std::function<void()> reportAtQuit;
    QEventLoop loop;

private:
    qsizetype reportedBoxes = 0;
    QHash<QString, QString> lastReported;
};

// The administrator's side: this test program at 127.0.0.2, the second copy, the peer and their
// ending.
class LoopbackCopiesTest : public ::testing::Test {
protected:
    // "boss" may use every page, "worker" the usual ones; both with the password "pw".
    void addBossAndWorker() {
        std::array<QString, UserRights::Count> all;
        all.fill(LoginOffice::AllPages);
        ASSERT_TRUE(ordermgr::UserTable(office.o.data.IBTransaction3)
                        .addUser("boss", "pw", UserRights(all).rightsText()));
        office.addUser("worker", "pw");
    }

    QString tagged(const QString& payload) { return officeTagged(office, payload); }

    void startPeer() {
        peer.start(QStringLiteral(LANPOST_PEER), {"127.0.0.4", QString::number(office.port)});
        ASSERT_EQ(peerOut.waitLine("bound"), "bound 1");
    }

    // Starts the second copy running the test named, with this office's home and the further
    // variables; waits until it reports "ready".
    void startSecondCopy(const QString& test, const QList<QPair<QString, QString>>& variables = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(SecondCopyHomeVariable, office.o.office.home());
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        second.setProcessEnvironment(environment);
        second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
        ASSERT_EQ(secondOut.waitLine("ready", 120000), "ready") << secondOut.all().join('\n').toStdString();
    }

    enum class Messenger { Hidden, AsItOpens };

    // "boss" logs in to this copy (see logInAndShow); the messenger is hidden unless asked for.
    void logInBoss(std::optional<int> page = std::nullopt, Messenger messenger = Messenger::Hidden) {
        program.setQuit([] {});
        form = logInAndShow(program, "boss", page);
        ASSERT_TRUE(form);
        if (messenger == Messenger::Hidden)
            program.messenger()->hide();
    }

    void TearDown() override {
        peer.write("quit\n");
        if (!peer.waitForFinished(3000))
            peer.kill();
        if (!second.waitForFinished(100)) {
            second.kill();
            second.waitForFinished(3000);
        }
    }

    LoginOffice office{QStringLiteral("127.0.0.2")};
    QProcess peer;
    ProgramOutput peerOut{peer, QProcess::StandardOutput};
    QProcess second;
    ProgramOutput secondOut{second, QProcess::StandardOutput};
    ui::Responder responder;
    ordermgr::OrderProgram program;
    ordermgr::OrderMainWindow* form = nullptr;
};
