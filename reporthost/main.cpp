#include "TerminationSignals.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostErrors.h"
#include "reporthost/ReportHostWindow.h"

#include "QtTranslations.h"
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    TerminationSignals::install();
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("Zorvex报表设计器"));

    reporthost::ReportHostDataModule data;
    reporthost::ReportHostWindow form(data);
    // A missing inf.ini is reported and the host goes on unconnected; the first SELECT then says
    // what fails.
    reporthost::RunGuarded([&data] { data.openFromInfIni(); });

    QObject::connect(&form, &reporthost::ReportHostWindow::hostClosed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const QStringList arguments = app.arguments().mid(1);
    // Served once the event loop runs, so that the end of a print or preview can end it.
    QTimer::singleShot(0, &form, [&form, arguments] { form.serveStartRequest(arguments); });
    return app.exec();
}
