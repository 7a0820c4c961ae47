#include <QApplication>
#include <gtest/gtest.h>

#include "QtTranslations.h"
#include "Responder.h"
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

// Every test program runs with a real QApplication on the offscreen platform, so windows can be
// created and driven without a display. Its screen is the office's smallest, 1366 × 768, and Qt
// speaks Chinese as it does in the programs.
int main(int argc, char** argv) {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = "/tmp/omrane-runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    const QString screen = QFile::decodeName(runtime) + QStringLiteral("/offscreen-%1.json").arg(getpid());
    QFile config(screen);
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"windowFrameMargins": false, "screens": [{"name": "office", "x": 0, "y": 0,)"
                     R"( "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    // A box that no rule of the test's responder answers fails the test.
    ui::Responder::setDefaultFailureHandler(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // Programs a test starts inherit the platform setting, so the screen's file stays until the end.
    const int result = RUN_ALL_TESTS();
    QFile::remove(screen);
    return result;
}
