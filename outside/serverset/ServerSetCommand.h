#pragma once

#include <QStringList>
#include <QTextStream>

// The tool driven by a script: options in, inf.ini out, the outcome in the exit code and a
// message on err.
class ServerSetCommand {
public:
    enum ExitCode { Success = 0, SetupFailed = 1, UsageError = 2 };

    // arguments as QCoreApplication::arguments() gives them, the program first. in is read only
    // with --password-stdin.
    static int run(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);
};
