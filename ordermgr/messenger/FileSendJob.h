#pragma once

#include <QString>
#include <QThread>
#include <atomic>

namespace ordermgr {

// Sends one file to the workstation that accepted it: one TCP connection to the peer's file port
// carrying the size as a signed 32-bit little-endian number and then the file's bytes. It runs on
// a thread of its own and touches no window: what happens reaches the sending window through its
// signals, which Qt queues to the window's thread.
//
//     auto* job = new FileSendJob(address, port, path, bindAddress, this);
//     connect(job, &FileSendJob::progress, this, ...);
//     job->start();
class FileSendJob : public QThread {
    Q_OBJECT
public:
    // The largest file whose size the 32-bit number can carry.
    static constexpr qint64 MaximumSize = 0x7fffffff;

    // bindAddress: the local address the connection leaves from (the address the bus knows this
    // copy by); empty for the system's choice.
    FileSendJob(const QString& host, int port, const QString& path, const QString& bindAddress = {},
                QObject* parent = nullptr);
    ~FileSendJob() override;

    // Stops the transfer soon; the connection is cut, so the receiver drops what it has. Safe
    // from any thread.
    void cancel() { cancelled_ = true; }

    // How long a connection attempt, and a connection that takes nothing, may last.
    void setTimeouts(int connectMilliseconds, int stallMilliseconds);

signals:
    // The peer could not be reached.
    void connectFailed();
    void sizeKnown(qint64 size);
    // Bytes sent so far: at most every 100 ms or 1 % of the file, and at the end.
    void progress(qint64 sent);
    void sent();
    // After the connection: the file could not be read, the peer went, or the job was cancelled.
    void failed(const QString& reason);

protected:
    void run() override;

private:
    QString host_;
    int port_;
    QString path_;
    QString bindAddress_;
    int connectTimeout_ = 10000;
    int stallTimeout_ = 30000;
    std::atomic<bool> cancelled_{false};
};

} // namespace ordermgr
