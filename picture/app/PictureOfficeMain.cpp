/*
 * Command-line entry point that completes an office folder. It parses the options, picks the
 * folder and exports it as OMRANE_HOME, then hands it to officesetup::makeOffice and prints the
 * report that call returns. The exit codes match the help text: 2 for option errors, 1 when
 * makeOffice throws, 0 when it succeeds.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

#include "DbError.h"
#include "OfficeSetup.h"
#include "TerminationSignals.h"

namespace {

const char* description =
    "Makes the office in the folder (default: $OMRANE_HOME, else ./office) complete: the main and\n"
    "the picture database with inf.ini naming them (when the folder has no inf.ini), the settings\n"
    "rows, the administrator of both programs, the report, print and spreadsheet templates and the\n"
    "workstation files. What the office has already is kept; the tool lists what it added and shows\n"
    "the administrator's password once, when it makes the administrator.\n"
    "\n"
    "When inf.ini names databases on a server, those are completed with the login inf.ini holds;\n"
    "they must exist (serverset --create makes them).\n"
    "\n"
    "Exit code: 0 done, 1 the office could not be made (the reason on standard error), 2 wrong options.";

} // namespace

int main(int argc, char** argv) {
    TerminationSignals::install();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    parser.addPositionalArgument("folder", "The office folder.", "[folder]");
    // A parse failure such as an unknown option prints the parser's reason and exits with 2 before
    // any folder is touched.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "picture-office: %s\nTry picture-office --help.\n",
                     qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "picture-office: one office folder only\nTry picture-office --help.\n");
        return 2;
    }
    // The folder falls through three sources: the positional argument, then OMRANE_HOME, then
    // office under the current directory. For example, with no argument and no variable, run in
    // /srv, it is /srv/office.
    QString folder = parser.positionalArguments().value(0);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("OMRANE_HOME");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath(QStringLiteral("office"));
    // Made absolute, so a relative argument such as office becomes the full path that is both
    // exported and printed.
    folder = QDir(folder).absolutePath();
    // The scrambler key of the office's own settings applies to the inf.ini written there.
    qputenv("OMRANE_HOME", QFile::encodeName(folder));
    // A db::Error is reported through message() and any other standard exception through what();
    // either way the run ends with exit code 1.
    try {
        const officesetup::OfficeReport report = officesetup::makeOffice(folder);
        std::printf("办公室：%s\n%s", qPrintable(folder), qPrintable(report.summary()));
        return 0;
    } catch (const db::Error& error) {
        std::fprintf(stderr, "picture-office: %s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "picture-office: %s\n", error.what());
    }
    return 1;
}
