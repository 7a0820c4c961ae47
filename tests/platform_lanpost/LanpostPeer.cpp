#include "IncomingText.h"
#include "Lanpost.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

// A second copy on the bus for the tests: binds the address and port of its arguments, prints
// "bound 1" (or "bound 0 <reason>"), then one line per received text, "got <code> <own> <text>".
// It reads commands from its standard input:
//   gb <text>                   broadcast, answers "sent 1" or "sent 0"
//   sd <address> <port> <text>  send to one copy, answers the same
//   release                     release the registration, answers "released"
//   quit

namespace {

void say(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void run(const QString& line) {
    const QString command = line.section(' ', 0, 0);
    if (command == QLatin1String("gb")) {
        say(QStringLiteral("sent %1").arg(lanpost::GB_message(line.section(' ', 1)) ? 1 : 0));
    } else if (command == QLatin1String("sd")) {
        const bool sent = lanpost::SD_message(line.section(' ', 1, 1), line.section(' ', 2, 2).toInt(),
                                              line.section(' ', 3));
        say(QStringLiteral("sent %1").arg(sent ? 1 : 0));
    } else if (command == QLatin1String("release")) {
        lanpost::Set_dll_handle(nullptr, 0, 0);
        say(QStringLiteral("released"));
    } else if (command == QLatin1String("quit")) {
        QCoreApplication::quit();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: lanpost_peer <bind address> <port>\n", stderr);
        return 2;
    }
    QObject receiver;
    ui::setMessageHandler(&receiver, ui::WM_BUS_INCOMING, [](qintptr code, const QVariant& lParam) {
        const auto incoming = lParam.value<lanpost::IncomingText>();
        say(QStringLiteral("got %1 %2 %3").arg(code).arg(incoming.own ? 1 : 0).arg(incoming.text));
        return qintptr(0);
    });
    lanpost::configure({arguments.at(1), {}});
    if (lanpost::Set_dll_handle(&receiver, arguments.at(2).toInt(), 0))
        say(QStringLiteral("bound 1"));
    else
        say(QStringLiteral("bound 0 ") + lanpost::lastError());

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, size);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            run(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    });
    return application.exec();
}
