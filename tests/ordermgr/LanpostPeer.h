#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>

#include "LoopbackPort.h"

// Another workstation on a loopback address for the bus tests: lanpost_peer of the transport's
// tests (LANPOST_PEER, defined by the test target). It prints "bound 1" once bound, then
// "got <code> <own> <text>" per text received and "sent 1" per text sent as told ("gb ...",
// "sd <address> <port> ...").
class LanpostPeer {
public:
    LanpostPeer() = default;
    LanpostPeer(const QString& address, quint16 port) { start(address, port); }
    ~LanpostPeer() { stop(); }

    // A port no other test program uses at the moment, on every copy's address.
    static quint16 freePort() { return freeLoopbackPort(); }

    void start(const QString& address, quint16 port) {
        process_.start(QStringLiteral(LANPOST_PEER), {address, QString::number(port)});
    }

    void command(const QString& line) { process_.write((line + '\n').toUtf8()); }

    // The first line not yet taken that starts with the prefix, this copy's events running meanwhile.
    QString waitLine(const QString& prefix, int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pending_ += process_.readAllStandardOutput();
            qsizetype end;
            while ((end = pending_.indexOf('\n')) >= 0) {
                lines_.append(QString::fromUtf8(pending_.left(end)));
                pending_.remove(0, end + 1);
            }
            for (qsizetype i = 0; i < lines_.size(); ++i)
                if (lines_.at(i).startsWith(prefix))
                    return lines_.takeAt(i);
            QTest::qWait(5);
        }
        return {};
    }

    // Tells the peer to quit and waits for it; a peer never started or already ended is left.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        command(QStringLiteral("quit"));
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};
