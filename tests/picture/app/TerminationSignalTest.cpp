/*
 * Checks that a termination signal ends the catalogue program without any question box and leaves
 * its two embedded databases writable. The parent test prepares an office with a login user and
 * reruns this same test binary, filtered to SignalledProgram, with the case's state in the
 * environment. It waits for the child's "ready" line, sends the signal, and then reads the child's
 * "ended … asked …" line. The child skips unless that environment variable is set, so an ordinary
 * run of the binary only drives the parent.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "Attachment.h"
#include "OfficeInfIni.h"
#include "Responder.h"
#include "Statement.h"
#include "TerminationSignals.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/app/PictureStartup.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/login/LoginPage.h"

using namespace picture;

namespace {

// Carries the case's state, "logged in" or "standby", from parent to child; empty means the test
// is not running as a child.
const char* childVariable = "OMRANE_SIGNALLED_PICTURE";

void say(const QString& line) {
    // The flush matters because the parent reads this output through a pipe while the child still
    // runs, and there stdout would otherwise stay buffered until exit.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The catalogue program of the office in OMRANE_HOME, started as its main starts it, logged in
// and, when asked, left in standby; it reports on standard output when it is ready for the signal
// and how its event loop ended.
TEST(SignalledProgram, RunsUntilSignalled) {
    const QString state = qEnvironmentVariable(childVariable);
    if (state.isEmpty())
        GTEST_SKIP() << "run by TerminationSignalTest";
    // Installed before "ready" is printed, so the signal reaches the handlers whose exit code the
    // parent expects exec to return.
    TerminationSignals::install();
    int asked = 0;
    ui::Responder boxes;
    // Any box the program would have shown is counted instead of shown; the parent requires the
    // count to stay 0.
    boxes.setFailureHandler([&asked](const QString& box) {
        ++asked;
        say("asked: " + box);
    });
    std::unique_ptr<CatalogueMainWindow> form = picturestartup::start();
    ASSERT_NE(form, nullptr);
    form->show();
    form->loginPage()->findChild<QComboBox*>("ComboBox7")->setCurrentText("boss");
    form->loginPage()->findChild<QLineEdit*>("mimaEdit1")->setText("pw");
    form->Login->logIn();
    ASSERT_TRUE(form->Login->loggedIn());
    if (state == "standby") {
        // An idle time one past LocalIdleLimit makes checkIdle take the standby path, which must
        // close the server connection and both databases.
        form->Login->Standby.setIdleSource([] { return qint64(picture::IdleStandby::LocalIdleLimit) + 1; });
        form->Login->checkIdle();
        ASSERT_FALSE(form->ServerConnected);
        ASSERT_FALSE(form->data->IBDatabase1.isOpen());
        ASSERT_FALSE(form->data->IBDatabase2.isOpen());
    }
    say("ready");
    const int code = QApplication::exec();
    // The window is destroyed before the report, so a box asked while it closes still counts in
    // asked.
    form.reset();
    say(QStringLiteral("ended %1 asked %2").arg(code).arg(asked));
}

// The office's embedded databases take a writer as soon as the program is gone.
void expectDatabasesFree(const TestOffice& office) {
    for (const db::ConnectionParams& params : {office.mainParams(), office.pictureParams()}) {
        SCOPED_TRACE(params.database.toStdString());
        db::Attachment attachment;
        attachment.open(params);
        db::Transaction transaction(attachment);
        db::Statement::executeImmediate(transaction, "create table after_signal (id integer)");
        transaction.commit();
        attachment.close();
    }
}

TEST(TerminationSignalTest, TheProgramEndsAskingNothingAndLeavesItsDatabasesFree) {
    struct Case {
        const char* state;
        int signalNumber;
    };
    const Case cases[] = {
        {"logged in", SIGTERM},
        {"standby", SIGTERM},
        {"standby", SIGHUP},
        {"logged in", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + ", signal " + std::to_string(c.signalNumber));
        // Each case builds its own office inside the loop, holding the login row the child uses.
        TestOffice office;
        ASSERT_TRUE(writeOfficeInfIni(office));
        {
            // The block ends this connection before the child opens the same database.
            CatalogueDataModule data;
            data.connectMain(office.mainParams());
            testsql::exec(data.IBTransaction1,
                          "insert into YONGHUMING (NAME, PW, bkan, kxie) values ('boss', 'pw', '是', '是')");
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childVariable, c.state);
        environment.insert("OMRANE_HOME", office.home());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        // The child is this same binary, limited by the filter to SignalledProgram; the offscreen
        // platform lets it show windows without a display.
        program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignalledProgram.*"});
        QString output;
        QElapsedTimer starting;
        starting.start();
        // Waits at most one second at a time, so the loop rechecks whether the child died or 60
        // seconds passed; output accumulates because "ready" may arrive across several reads.
        while (!output.contains("ready\n") && program.state() != QProcess::NotRunning &&
               starting.elapsed() < 60000) {
            program.waitForReadyRead(1000);
            output += QString::fromUtf8(program.readAllStandardOutput());
        }
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

        ASSERT_EQ(::kill(pid_t(program.processId()), c.signalNumber), 0);
        QElapsedTimer ending;
        ending.start();
        // Five seconds is the allowance for a clean end; the last output is read before a possible
        // kill, so the report line is kept.
        const bool gone = program.waitForFinished(5000);
        output += QString::fromUtf8(program.readAllStandardOutput());
        // A child still running is killed before the assertion returns, so it does not outlive the
        // test.
        if (!gone) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(gone) << "still running " << ending.elapsed() << " ms after the signal\n"
                          << output.toStdString();
        // Its event loop ended and the windows went without a question.
        EXPECT_TRUE(output.contains(
            QStringLiteral("ended %1 asked 0").arg(TerminationSignals::exitCode(c.signalNumber))))
            << output.toStdString();
        expectDatabasesFree(office);
    }
}

} // namespace
