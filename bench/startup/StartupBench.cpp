// The catalogue program from launch to its main window shown on an existing office, against a
// bare Qt window that attaches the same two databases (the limit). Both run as whole processes
// on the offscreen platform, alternately and each going first in turn, five times each after one
// start of each to warm the caches; the medians give the ratio.
// Run: build/bench/bench_startup [runs]
#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <cstdio>

#include "../support/BenchRatio.h"
#include "InfIni.h"
#include "TestOffice.h"

namespace {

// Milliseconds from the start of the process to the moment it says its window is shown, or a
// negative number when it never does.
double launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    process.start(program, arguments);
    double shownAfter = -1;
    QByteArray seen;
    while (shownAfter < 0 && process.waitForReadyRead(60000)) {
        seen += process.readAllStandardError();
        const qsizetype at = seen.indexOf("main window shown at ");
        const qsizetype end = seen.indexOf(" ms since the epoch", at);
        if (at >= 0 && end > at) {
            const qint64 shown = seen.mid(at + 21, end - at - 21).toLongLong();
            shownAfter = double(shown - started);
        }
    }
    if (shownAfter < 0)
        std::fprintf(stderr, "%s never showed its window:\n%s\n", qPrintable(program), seen.constData());
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return shownAfter;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchratio::ratioOnly(argc, argv); // the comparison is all this program runs
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    TestOffice office;
    const QString user = InfIni::encipherCredential("SYSDBA");
    const QString password = InfIni::encipherCredential(office.mainParams().password);
    QString error;
    if (!InfIni::write(office.path("inf.ini"),
                       {{"svnamedata", office.path("main.fdb")},
                        {"usnamedata", user},
                        {"uspwdata", password},
                        {"svnamepic", office.path("picture.fdb")},
                        {"usnamepic", user},
                        {"uspwpic", password}},
                       &error)) {
        std::fprintf(stderr, "cannot write inf.ini: %s\n", qPrintable(error));
        return 1;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("OMRANE_HOME", office.home());
    environment.insert("OMRANE_REPORT_STARTUP", "1");
    QProcessEnvironment bareEnvironment = environment;
    bareEnvironment.insert("ISC_USER", office.mainParams().user);
    bareEnvironment.insert("ISC_PASSWORD", office.mainParams().password);
    const QStringList bareArguments = {office.path("main.fdb"), office.path("picture.fdb")};

    bool failed = false;
    const auto picture = [&] { failed |= launch(PICTURE_PROGRAM, {}, environment) < 0; };
    const auto bare = [&] { failed |= launch(BARE_PROGRAM, bareArguments, bareEnvironment) < 0; };
    // Both once untimed, so that neither pays for a cold start; a smoke run times its one round
    // cold.
    if (!benchratio::smoke()) {
        picture();
        bare();
    }
    // Timed from the launch of each process to the moment it reports its window shown. The two
    // take turns at going first, so that neither always starts right after the other's exit
    // (its files closed, its memory given back) and a load that comes or goes within a round
    // falls on both alike.
    std::vector<double> pictureMs, bareMs;
    for (int i = 0; i < runs && !failed; ++i) {
        if (i % 2 == 0) {
            pictureMs.push_back(launch(PICTURE_PROGRAM, {}, environment));
            bareMs.push_back(launch(BARE_PROGRAM, bareArguments, bareEnvironment));
        } else {
            bareMs.push_back(launch(BARE_PROGRAM, bareArguments, bareEnvironment));
            pictureMs.push_back(launch(PICTURE_PROGRAM, {}, environment));
        }
        failed = pictureMs.back() < 0 || bareMs.back() < 0;
    }
    if (failed)
        return 1;
    benchratio::report("picture from launch to its main window", "bench_startup window",
                       benchratio::median(pictureMs), benchratio::median(bareMs), runs);
    return 0;
}
