#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may do next to nothing; it hands the number to the watcher thread.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Waits for the next signal number; -1 when the timeout (milliseconds, -1 for none) passed first.
int nextSignal(int timeoutMilliseconds) {
    pollfd waiting{signalPipe[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&waiting, 1, timeoutMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        unsigned char byte = 0;
        const ssize_t got = ::read(signalPipe[0], &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

void watch() {
    int number = -1;
    while (number < 0)
        number = nextSignal(-1);
    const int code = TerminationSignals::exitCode(number);
    if (QCoreApplication* application = QCoreApplication::instance())
        // exit(), not quit(): quit() asks every window to close, and a window may ask the user.
        QMetaObject::invokeMethod(
            application, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    nextSignal(TerminationSignals::GraceMilliseconds);
    ::_exit(code);
}

void handleSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t handled;
    sigemptyset(&handled);
    for (int number : handledSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != onSignal)
            ::sigaction(number, &action, nullptr);
        sigaddset(&handled, number);
    }
    // A parent may have left them blocked.
    ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

std::atomic<bool> installed{false};

} // namespace

void TerminationSignals::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        // Only the read end waits; the handler must never block on a full pipe.
        ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) & ~O_NONBLOCK);
        std::thread(watch).detach();
        installed = true;
    });
    if (installed)
        handleSignals();
}

void TerminationSignals::reclaim() {
    if (installed)
        handleSignals();
}
