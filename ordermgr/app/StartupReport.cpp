/*
 * Times the program's start on standard error, counting from start(); no line is written unless
 * the environment switch is set.
 */
#include "ordermgr/app/StartupReport.h"

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace ordermgr::startupreport {

namespace {

QElapsedTimer& clock() {
    static QElapsedTimer timer;
    return timer;
}

} // namespace

bool enabled() {
    return qEnvironmentVariable("OMRANE_REPORT_STARTUP") == QStringLiteral("1");
}

void start() {
    clock().start();
}

void line(const char* what) {
    if (!enabled())
        return;
    // A line written before start() starts the clock itself, so it reports close to 0 ms.
    if (!clock().isValid())
        clock().start();
    std::fprintf(stderr, "ordermgr: %s at %lld ms after start\n", what,
                 static_cast<long long>(clock().elapsed()));
    std::fflush(stderr);
}

} // namespace ordermgr::startupreport
