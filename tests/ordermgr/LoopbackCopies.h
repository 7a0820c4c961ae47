#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "AdminAuthenticator.h"
#include "login/LoginOffice.h"
#include "login/ProgramOutput.h"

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

class LoopbackCopiesTest : public ::testing::Test {
protected:
    // "boss" may use every page, "worker" the usual ones; both with the password "pw".
    void addBossAndWorker() {
        std::array<QString, UserRights::Count> all;
        all.fill(LoginOffice::AllPages);
        ASSERT_TRUE(office.o.data.AddUser("boss", "pw", UserRights(all).rightsText()));
        office.addUser("worker", "pw");
    }

    QString tagged(const QString& payload) { return officeTagged(office, payload); }

    void startPeer() {
        peer.start(QStringLiteral(LANPOST_PEER), {"127.0.0.4", QString::number(office.port)});
        ASSERT_EQ(peerOut.waitLine("bound"), "bound 1");
    }

    // Starts the second copy running the test named, with this office's home in the variable
    // and the further variables; waits until it reports "ready".
    void startSecondCopy(const char* homeVariable, const QString& test,
                         const QList<QPair<QString, QString>>& variables = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(homeVariable, office.o.office.home());
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        second.setProcessEnvironment(environment);
        second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
        ASSERT_EQ(secondOut.waitLine("ready", 120000), "ready") << secondOut.all().join('\n').toStdString();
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
};
