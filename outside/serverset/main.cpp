#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include "InfIni.h"
#include "QtTranslations.h"
#include "ServerSetCommand.h"
#include "ServerSetupWindow.h"
#include "TerminationSignals.h"

// The programs start the tool without arguments when inf.ini is missing or a database cannot be
// reached: then it shows its window. With options it runs for a script and needs no display.
int main(int argc, char** argv) {
    TerminationSignals::install();
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QTextStream in(stdin);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return ServerSetCommand::run(app.arguments(), in, out, err);
    }
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    ServerSetupWindow window(InfIni::filePath());
    window.show();
    return app.exec();
}
