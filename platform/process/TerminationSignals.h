#pragma once

// SIGTERM, SIGHUP and SIGINT end the program within a few seconds and ask the user nothing.
//
// The database client installs handlers of its own for SIGINT and SIGTERM at its first use; they
// only shut its connections down, so a program holding no connection (in standby, say) would keep
// running. The database library takes the signals back after each use of the client (reclaim).
// A signal ends every event loop of the application, so main returns and the attachments close
// as their owners are destroyed. When that has not happened within the grace
// time (a detach waiting on a lost server, a long statement, no event loop at all), the process
// ends there, abandoning what it holds; a second signal ends it at once.
class TerminationSignals {
public:
    static constexpr int GraceMilliseconds = 3000;

    // Call first thing in main. Idempotent.
    static void install();
    // When install() ran: takes the signals back from handlers installed since. Cheap; does
    // nothing in a program that never called install().
    static void reclaim();

    // The exit code of a program ended by the signal: 128 + its number, as a shell reports it.
    static int exitCode(int signalNumber) { return 128 + signalNumber; }
};
