/*
 * Runs the set-up tool from a script. It parses the options with QCommandLineParser, turns them
 * into ServerSettings and ServerSetup::Options, hands both to ServerSetup::save and maps the
 * outcome to an exit code. Option mistakes are reported on err with a hint and return UsageError
 * before any database is touched. A SetupError from the set-up returns SetupFailed. Passwords come
 * either from --password or from up to two lines of the in stream.
 */
#include "ServerSetCommand.h"

#include <QCommandLineParser>
#include <QDir>

#include "AppFolder.h"
#include "InfIni.h"
#include "ServerSettings.h"
#include "ServerSetup.h"
#include "SetupError.h"

namespace {

const char* description =
    "Checks that the main and the picture database take the given logins and writes inf.ini\n"
    "with their addresses and the scrambled logins. Without options it shows a window.\n"
    "\n"
    "An address is host:path or host/port:path for a database server, or a bare path for a\n"
    "database file opened on this workstation.\n"
    "\n"
    "Passwords: --password-stdin reads the main database's password from the first line of\n"
    "standard input and, when a second line follows, the picture database's password from it;\n"
    "use it in scripts, as --password shows in the process list. The picture database takes the\n"
    "main database's user and password unless --picture-user or --picture-password (or a second\n"
    "line) says otherwise.\n"
    "\n"
    "With --create the new databases are made a complete office: the settings rows, the\n"
    "administrator of both programs (its password is printed once), and the templates and\n"
    "workstation files in the folder of inf.ini.\n"
    "\n"
    "Exit code: 0 when inf.ini was written, 1 when a database could not be reached or created or\n"
    "inf.ini could not be written (an existing inf.ini is then left as it was), 2 for wrong options.";

// Drops a trailing carriage return so that input with CRLF line ends does not put a \r into a
// password; past the end of input the line is empty.
QString readLine(QTextStream& in) {
    QString line = in.readLine();
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

int ServerSetCommand::run(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const QCommandLineOption main("main", "Address of the main database.", "address");
    const QCommandLineOption picture("picture", "Address of the picture database.", "address");
    const QCommandLineOption user("user", "User name for the databases.", "name");
    const QCommandLineOption password("password", "Password for the databases (visible to other users).",
                                      "password");
    const QCommandLineOption passwordStdin("password-stdin", "Reads the password(s) from standard input.");
    const QCommandLineOption pictureUser("picture-user", "User name for the picture database.", "name");
    const QCommandLineOption picturePassword("picture-password", "Password for the picture database.",
                                             "password");
    const QCommandLineOption create("create", "Creates both databases from the schema first; an existing "
                                              "database is never overwritten.");
    const QCommandLineOption folder("folder", "Folder of inf.ini (default: OMRANE_HOME, else the program's).",
                                    "folder");
    const QCommandLineOption schema("schema",
                                    "Folder of the schema scripts (default: schema/ beside the "
                                    "programs).",
                                    "folder");
    const QCommandLineOption timeout("timeout", "Seconds to wait for a database server (default 10).",
                                     "seconds", "10");
    parser.addOptions({help, main, picture, user, password, passwordStdin, pictureUser, picturePassword,
                       create, folder, schema, timeout});

    // Every option error goes through here: the message and a pointer to --help go to err, which
    // is flushed at once, and the result is UsageError (2).
    auto usageError = [&](const QString& message) {
        err << "serverset: " << message << "\n"
            << "Try serverset --help.\n";
        err.flush();
        return UsageError;
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help wins over the later checks, so --help without the required options still prints the
    // help and returns Success.
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return Success;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError("unexpected argument " + parser.positionalArguments().first());
    // main, picture and user have no default, so each must be given; the first missing one is
    // named, e.g. "--picture is missing".
    for (const QCommandLineOption& required : {main, picture, user})
        if (!parser.isSet(required))
            return usageError("--" + required.names().first() + " is missing");
    // Exactly one password source is accepted: both set and neither set compare equal and are
    // refused.
    if (parser.isSet(password) == parser.isSet(passwordStdin))
        return usageError("give either --password or --password-stdin");
    bool timeoutIsNumber = false;
    // The option defaults to "10", so without --timeout this parses to 10; "abc", "0" or "-5" are
    // refused.
    const int timeoutSeconds = parser.value(timeout).toInt(&timeoutIsNumber);
    if (!timeoutIsNumber || timeoutSeconds <= 0)
        return usageError("--timeout takes a number of seconds above 0, not " + parser.value(timeout));

    ServerSettings settings;
    settings.mainAddress = parser.value(main);
    settings.pictureAddress = parser.value(picture);
    settings.mainUser = parser.value(user);
    // Without --picture-user, the picture database is logged in to with the main user name.
    settings.pictureUser = parser.isSet(pictureUser) ? parser.value(pictureUser) : settings.mainUser;
    QString secondPassword;
    if (parser.isSet(passwordStdin)) {
        settings.mainPassword = readLine(in);
        secondPassword = readLine(in);
    } else {
        settings.mainPassword = parser.value(password);
    }
    // Picture password precedence is --picture-password, then a non-empty second stdin line, then
    // the main password. An empty or absent second line therefore means the same password as the
    // main database.
    if (parser.isSet(picturePassword))
        settings.picturePassword = parser.value(picturePassword);
    else if (!secondPassword.isEmpty())
        settings.picturePassword = secondPassword;
    else
        settings.picturePassword = settings.mainPassword;

    ServerSetup::Options options;
    options.createDatabases = parser.isSet(create);
    options.schemaFolder = parser.value(schema);
    options.connectTimeoutSeconds = timeoutSeconds;
    // --folder is made absolute against the current directory; without it, AppFolder::path()
    // decides the folder.
    const QString home = parser.isSet(folder) ? QDir(parser.value(folder)).absolutePath() : AppFolder::path();
    const QString infIniPath = AppFolder::findFileIn(home, InfIni::fileName());

    officesetup::OfficeReport report;
    try {
        // save trims and validates the settings, creates the databases with --create, checks both
        // logins and writes inf.ini; any SetupError it throws becomes one line on err.
        report = ServerSetup::save(settings, infIniPath, options);
    } catch (const SetupError& error) {
        err << "serverset: " << error.message() << "\n";
        err.flush();
        return SetupFailed;
    }
    out << "inf.ini written: " << infIniPath << "\n";
    // The administrator's password is said this once: it is stored as a hash only.
    if (options.createDatabases)
        out << report.summary();
    out.flush();
    return Success;
}
