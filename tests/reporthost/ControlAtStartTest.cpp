#include "Attachment.h"
#include "InfIni.h"
#include "ReportRequest.h"
#include "Script.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const char* LabelTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxReportTitle Name="ReportTitle1" Left="0" Top="0" Width="718" Height="40">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="500" Height="24" Text="标签"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

// A display of its own (Xvfb) and its keyboard worked through the X test extension, as a user's
// hand on the keys: the host started on it sees the keys as it would a user's.
class XDisplay {
public:
    XDisplay() {
        const QString server = QStandardPaths::findExecutable("Xvfb");
        if (server.isEmpty()) {
            missing_ = "Xvfb is not installed";
            return;
        }
        x11_.setFileNameAndVersion("X11", 6);
        xtest_.setFileNameAndVersion("Xtst", 6);
        if (!x11_.load() || !xtest_.load()) {
            missing_ = "libX11 or libXtst is not installed";
            return;
        }
        for (int number = 90; number < 140 && name_.isEmpty(); ++number)
            if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                name_ = QStringLiteral(":%1").arg(number);
        server_.start(server, {name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        const QString socket = "/tmp/.X11-unix/X" + name_.mid(1);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && server_.state() != QProcess::NotRunning && waited.elapsed() < 10000)
            QThread::msleep(50);
        using Open = void* (*)(const char*);
        const QByteArray display = name_.toLatin1();
        if (auto open = reinterpret_cast<Open>(x11_.resolve("XOpenDisplay")))
            for (int tries = 0; tries < 50 && !connection_; ++tries) {
                connection_ = open(display.constData());
                if (!connection_)
                    QThread::msleep(100);
            }
        if (!connection_)
            missing_ = "Xvfb did not start";
    }
    ~XDisplay() {
        if (connection_) {
            setControl(false);
            reinterpret_cast<int (*)(void*)>(x11_.resolve("XCloseDisplay"))(connection_);
        }
        server_.terminate();
        server_.waitForFinished(5000);
    }

    const char* missing() const { return missing_; }
    QString name() const { return name_; }

    // Presses or releases the left Control key.
    void setControl(bool down) {
        using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
        using FakeKey = int (*)(void*, unsigned int, int, unsigned long);
        using Flush = int (*)(void*);
        const unsigned char code =
            reinterpret_cast<KeysymToKeycode>(x11_.resolve("XKeysymToKeycode"))(connection_, 0xffe3);
        reinterpret_cast<FakeKey>(xtest_.resolve("XTestFakeKeyEvent"))(connection_, code, down ? 1 : 0, 0);
        reinterpret_cast<Flush>(x11_.resolve("XFlush"))(connection_);
    }

private:
    QProcess server_;
    QLibrary x11_;
    QLibrary xtest_;
    QString name_;
    void* connection_ = nullptr;
    const char* missing_ = nullptr;
};

// reporthost as the programs start it, with a print request, on a display where the user holds
// Ctrl or not.
class ControlAtStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InfIni::write(office.path("inf.ini"), {{"svname", office.path("main.fdb")},
                                                           {"svnamepic", office.path("picture.fdb")}}));
        main.open(office.mainParams());
        QDir().mkpath(office.path("fr3_files"));
        QFile file(office.path("fr3_files/label.fr3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LabelTemplate);
    }

    // Starts the host with a print request; true once it has attached its databases (it serves
    // the request right after).
    bool start(QProcess& host, const QString& display, const QString& platform) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OMRANE_HOME", office.home());
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("DISPLAY", display);
        environment.insert("OMRANE_PRINT_TO_PDF", pdf());
        host.setProcessEnvironment(environment);
        ReportRequest request("label.fr3", ReportRequest::PrintType::Print);
        request.setView(1, "select * from rdb$database");
        host.start(QString(OMRANE_BIN_DIR) + "/reporthost", {request.text()});
        if (!host.waitForStarted())
            return false;
        QElapsedTimer starting;
        starting.start();
        while (host.state() == QProcess::Running && attachments(host) == 0 && starting.elapsed() < 30000)
            host.waitForFinished(100);
        return true;
    }
    int attachments(const QProcess& host) {
        db::Transaction transaction(main);
        db::Statement count(transaction, "select count(*) from mon$attachments where mon$server_pid = :pid");
        count.setParam("pid", qint64(host.processId()));
        count.execute();
        return count.next() ? count.value(0).toInt() : 0;
    }
    QString pdf() const { return office.path("out/label.pdf"); }

    TestOffice office;
    db::Attachment main;
};

// On the display's own platform, and drawing offscreen while the user's display is there (the
// platform then knows of no keys): the X server's key state decides.
TEST_F(ControlAtStartTest, CtrlHeldAsTheHostStartsOpensTheDesignerInsteadOfPrinting) {
    XDisplay display;
    if (display.missing())
        GTEST_SKIP() << display.missing();
    QDir().mkpath(office.path("out"));

    for (const char* platform : {"xcb", "offscreen"}) {
        SCOPED_TRACE(platform);
        // Without Ctrl the request prints (to the PDF that stands for the printer) and the host
        // ends.
        {
            QProcess host;
            ASSERT_TRUE(start(host, display.name(), platform));
            ASSERT_TRUE(host.waitForFinished(30000)) << "the host did not end after printing";
            EXPECT_TRUE(QFileInfo(pdf()).size() > 0) << host.readAllStandardError().toStdString();
        }
        QFile::remove(pdf());

        // With Ctrl held since before the start: the designer, and nothing printed.
        display.setControl(true);
        QProcess host;
        ASSERT_TRUE(start(host, display.name(), platform));
        const bool ended = host.waitForFinished(3000);
        display.setControl(false);
        EXPECT_FALSE(ended) << "the host printed and ended: " << host.readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(pdf()));
        if (host.state() == QProcess::Running) {
            ::kill(pid_t(host.processId()), SIGTERM);
            if (!host.waitForFinished(5000)) {
                host.kill();
                host.waitForFinished();
            }
        }
        QFile::remove(pdf());
    }
}

} // namespace
