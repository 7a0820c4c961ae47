// The limit of the start-up bench: a Qt window that attaches the two databases named on its
// command line and says when it is shown, the way the catalogue program does.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "Attachment.h"

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_startup_bare <main database> <picture database>\n");
        return 2;
    }
    db::Attachment main;
    db::Attachment picture;
    for (int i = 0; i < 2; ++i) {
        db::ConnectionParams params;
        params.database = arguments.at(1 + i);
        params.user = qEnvironmentVariable("ISC_USER", "SYSDBA");
        params.password = qEnvironmentVariable("ISC_PASSWORD");
        (i == 0 ? main : picture).open(params);
    }
    QWidget window;
    window.resize(1024, 700);
    window.show();
    QTimer::singleShot(0, &window, [&sinceStart] {
        std::fprintf(stderr, "bare: main window shown at %lld ms since the epoch, %lld ms after start\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                     static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stderr);
    });
    return app.exec();
}
