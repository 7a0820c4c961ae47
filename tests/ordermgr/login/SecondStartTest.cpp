/*
 * Starts the real program binary twice on one TestOffice and checks the single-instance handoff:
 * the second copy exits at once and the first reports being asked to come back.
 * OMRANE_REPORT_STARTUP makes the program print progress lines on standard error, which
 * ProgramOutput waits on. TearDown kills whatever still runs, so no copy holds the instance name
 * into the next test.
 */
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "ProgramOutput.h"
#include "TestOffice.h"
#include "ordermgr/app/SingleInstance.h"

using namespace ordermgr;

// The program itself, started twice on one office and desktop.
class SecondStart : public ::testing::Test {
protected:
    void SetUp() override { qputenv("OMRANE_REPORT_STARTUP", "1"); }
    void TearDown() override {
        for (QProcess* p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        qunsetenv("OMRANE_REPORT_STARTUP");
    }

    static void start(QProcess& process) { process.start(QStringLiteral(ORDERMGR_PROGRAM), {}); }

    TestOffice office;
    QProcess first;
    QProcess second;
};

TEST_F(SecondStart, RaisesTheRunningCopyAndShowsNothing) {
    ProgramOutput firstOutput(first, QProcess::StandardError);
    start(first);
    ASSERT_NE(firstOutput.waitLine("login window shown"), "");

    ProgramOutput secondOutput(second, QProcess::StandardError);
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // With a zero timeout waitLine still reads once, so this checks that nothing the second copy
    // printed before exiting contains shown.
    EXPECT_EQ(secondOutput.waitLine("shown", 0), "") << secondOutput.all().join('\n').toStdString();
    EXPECT_NE(firstOutput.waitLine("asked to come back"), "");
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStart, ASocketLeftByACrashDoesNotBlock) {
    ProgramOutput firstOutput(first, QProcess::StandardError);
    start(first);
    ASSERT_NE(firstOutput.waitLine("login window shown"), "");
    first.kill(); // no chance to remove its socket
    ASSERT_TRUE(first.waitForFinished(5000));
    // The killed copy left its socket file behind, so the second start must treat a stale name as
    // free rather than as a running copy.
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::defaultName()));

    ProgramOutput secondOutput(second, QProcess::StandardError);
    start(second);
    EXPECT_NE(secondOutput.waitLine("login window shown"), "");
    EXPECT_EQ(second.state(), QProcess::Running);
}
