#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

#include "DbError.h"
#include "OfficeSetup.h"
#include "TerminationSignals.h"

// picture-office [folder]: makes the office on first use (the folder given, else $OMRANE_HOME,
// else ./office) and prints the administrator's login.
int main(int argc, char** argv) {
    TerminationSignals::install();
    QCoreApplication app(argc, argv);
    QString folder = app.arguments().value(1);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("OMRANE_HOME");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath(QStringLiteral("office"));
    folder = QDir(folder).absolutePath();
    // The scrambler key of the office's own settings applies to the inf.ini written there.
    qputenv("OMRANE_HOME", QFile::encodeName(folder));
    try {
        const officesetup::AdministratorLogin login = officesetup::makeOffice(folder);
        std::printf("Office: %s\nLogin:    %s\nPassword: %s\n", qPrintable(folder), qPrintable(login.name),
                    qPrintable(login.password));
        return 0;
    } catch (const db::Error& error) {
        std::fprintf(stderr, "picture-office: %s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "picture-office: %s\n", error.what());
    }
    return 1;
}
