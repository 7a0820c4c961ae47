#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

// Lines a child process writes, read while this program's events run.
class ProgramOutput {
public:
    ProgramOutput(QProcess& process, QProcess::ProcessChannel channel)
        : process_(process), channel_(channel) {}

    // The first line not yet taken that contains the text; empty after the timeout.
    QString waitLine(const QString& text, int timeoutMs = 60000) {
        QElapsedTimer timer;
        timer.start();
        do {
            read();
            for (qsizetype i = 0; i < lines_.size(); ++i)
                if (lines_.at(i).contains(text))
                    return lines_.takeAt(i);
            QTest::qWait(10);
        } while (timer.elapsed() < timeoutMs);
        return {};
    }

    QStringList all() {
        read();
        return lines_;
    }

private:
    void read() {
        process_.setReadChannel(channel_);
        pending_ += process_.readAll();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            lines_.append(QString::fromUtf8(pending_.left(end)));
            pending_.remove(0, end + 1);
        }
    }

    QProcess& process_;
    QProcess::ProcessChannel channel_;
    QByteArray pending_;
    QStringList lines_;
};
