#include <QApplication>
#include <gtest/gtest.h>

#include "Responder.h"
#include <sys/stat.h>
#include <unistd.h>

// Every test program runs with a real QApplication on the offscreen platform, so windows can be
// created and driven without a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray runtime = "/tmp/omrane-runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A box that no rule of the test's responder answers fails the test.
    ui::Responder::setDefaultFailureHandler(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    return RUN_ALL_TESTS();
}
