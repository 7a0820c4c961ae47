// A 256 MB file sent on 127.0.0.1 through the order program's own sending job and receiver,
// against a bare copy of the same file: blocking sockets, the same size prefix, written to a
// file. The two run alternately, five times each; the medians give the rates and their ratio.
// While the program's receiver works, a 10 ms timer on this (the window's) thread measures the
// longest stall of the user-interface thread.
//
//     bench_filetransfer [megabytes]
#include "BenchRatio.h"
#include "ordermgr/messenger/FileReceiver.h"
#include "ordermgr/messenger/FileSendJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ordermgr;

namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

bool readFully(int socket, char* data, size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(socket, data, size, 0);
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

// The bare copy: a listening thread reads the size and the bytes into the file; this thread
// sends them from the file.
bool bareCopy(const QString& from, const QString& to, int port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0)
        return false;
    bool received = false;
    std::thread server([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        qint32 size = 0;
        if (!readFully(connection, reinterpret_cast<char*>(&size), 4))
            return;
        size = qFromLittleEndian(size);
        QFile file(to);
        file.open(QIODevice::WriteOnly);
        std::vector<char> buffer(64 * 1024);
        qint64 left = size;
        while (left > 0) {
            const ssize_t got =
                ::recv(connection, buffer.data(), size_t(qMin<qint64>(left, qint64(buffer.size()))), 0);
            if (got <= 0)
                break;
            file.write(buffer.data(), got);
            left -= got;
        }
        file.close();
        ::close(connection);
        received = left == 0;
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    bool sent = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    QFile file(from);
    file.open(QIODevice::ReadOnly);
    const qint32 size = qToLittleEndian(qint32(file.size()));
    sent = sent && ::send(client, &size, 4, 0) == 4;
    std::vector<char> buffer(64 * 1024);
    qint64 got;
    while (sent && (got = file.read(buffer.data(), qint64(buffer.size()))) > 0) {
        for (qint64 done = 0; done < got;) {
            const ssize_t out = ::send(client, buffer.data() + done, size_t(got - done), 0);
            if (out <= 0) {
                sent = false;
                break;
            }
            done += out;
        }
    }
    ::close(client);
    server.join();
    ::close(listener);
    return sent && received;
}

// The program's road: the sending job and the receiver, the receiver's news reaching this thread
// queued as it reaches the messenger window. Returns the longest gap between two ticks of a
// 10 ms timer on this thread, in ms.
double programCopy(FileReceiver& receiver, const QString& from, const QString& to, int port, bool* ok) {
    receiver.setPort(port);
    receiver.setBindAddress(QStringLiteral("127.0.0.1"));
    receiver.accept(QStringLiteral("127.0.0.1"), to);
    QEventLoop loop;
    bool arrived = false;
    const QMetaObject::Connection done = QObject::connect(&receiver, &FileReceiver::received, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    const QMetaObject::Connection failed =
        QObject::connect(&receiver, &FileReceiver::failed, &loop, [&] { loop.quit(); });
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = qMax(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    FileSendJob job(QStringLiteral("127.0.0.1"), port, from);
    // The progress goes to this thread as it goes to the sending window.
    qint64 lastProgress = 0;
    QObject::connect(&job, &FileSendJob::progress, &loop, [&](qint64 sent) { lastProgress = sent; });
    ticker.start(10);
    sinceTick.start();
    job.start();
    loop.exec();
    ticker.stop();
    job.wait();
    QObject::disconnect(done);
    QObject::disconnect(failed);
    *ok = arrived;
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchratio::ratioOnly(argc, argv); // the comparison is all this program runs
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;
    QTemporaryDir folder;
    const QString from = folder.filePath("source.bin");
    {
        QFile file(from);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (qint64 i = 0; i < megabytes; ++i) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    const QString to = folder.filePath("received.bin");
    FileReceiver receiver;
    std::vector<double> programMs, bareMs, stalls;
    for (int run = 0; run < 5; ++run) {
        QFile::remove(to);
        bool ok = false;
        double stall = 0;
        programMs.push_back(
            benchratio::timeMs([&] { stall = programCopy(receiver, from, to, freePort(), &ok); }));
        stalls.push_back(stall);
        if (!ok || QFile(to).size() != megabytes * 1024 * 1024) {
            std::printf("the program's copy failed\n");
            return 1;
        }
        QFile::remove(to);
        const int port = freePort();
        bareMs.push_back(benchratio::timeMs([&] { ok = bareCopy(from, to, port); }));
        if (!ok) {
            std::printf("the bare copy failed\n");
            return 1;
        }
    }
    const double program = benchratio::median(programMs);
    const double bare = benchratio::median(bareMs);
    const double toMBs = double(megabytes) * 1000.0;
    std::printf(
        "%lld MB on 127.0.0.1, median of 5 (%u cores): program %.0f ms = %.0f MB/s, bare copy %.0f ms = "
        "%.0f MB/s; longest stall of the 10 ms timer on the "
        "receiving user-interface thread %.1f ms (median of runs), %.1f ms (worst run)\n",
        megabytes, std::thread::hardware_concurrency(), program, toMBs / program, bare, toMBs / bare,
        benchratio::median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    benchratio::report("the program's file transfer, every transfer timed", "bench_filetransfer rate",
                       program, bare, 5);
    return 0;
}
