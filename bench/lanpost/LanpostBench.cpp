// 20,000 bus texts from one process to another through lanpost, one copy to one copy and as
// broadcasts, against a bare UDP send and receive loop between the same two processes (the
// limit). The time runs from the first send to the arrival of the last text at the receiving
// process; "lost" counts the texts that never arrived.
// Run: build/bench/bench_lanpost
#include "BusDatagram.h"
#include "Gbk.h"
#include "Lanpost.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Texts = 20000;
const char* const SenderAddress = "127.0.0.2";
const char* const ReceiverAddress = "127.0.0.3";
const char* const LoopbackBroadcast = "127.255.255.255";
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024; // as the transport asks for

enum Path { Bare = 0, Lanpost = 1 };
enum Reach { OneCopy = 0, Broadcast = 1 };

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A text as the order tab broadcasts it after a change.
QString busText(int i) {
    return QStringLiteral("$2121$%1^客户%2^耳环 A-%3^2026-05-01^来自工序^生产中^12^240.50^李明^admin^")
        .arg(i)
        .arg(i % 97)
        .arg(i);
}

quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress(QString::fromLatin1(SenderAddress)), 0);
    return probe.localPort();
}

int openSocket(const char* address, quint16 port, bool shared) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    if (shared)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferBytes, sizeof ReceiveBufferBytes);
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &socketAddress.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return fd;
}

// The receiving process: counts what arrives and answers "peek" on its standard input with the
// count and the arrival time of the last text, then starts counting afresh.
std::atomic<int> received{0};
std::atomic<qint64> lastArrivalNs{0};

void countArrival() {
    received.fetch_add(1, std::memory_order_relaxed);
    lastArrivalNs.store(nowNs(), std::memory_order_relaxed);
}

int runReceiver(Path path, quint16 port) {
    QObject window;
    std::thread bareLoop;
    if (path == Lanpost) {
        ui::setMessageHandler(&window, ui::WM_BUS_INCOMING, [](qintptr, const QVariant& lParam) {
            benchmark::DoNotOptimize(lParam.toString().size());
            countArrival();
            return qintptr(0);
        });
        lanpost::configure({QString::fromLatin1(ReceiverAddress), {}});
        if (!lanpost::Set_dll_handle(&window, port, 0)) {
            std::fprintf(stderr, "%s\n", qPrintable(lanpost::lastError()));
            return 1;
        }
    } else {
        bareLoop = std::thread([port] {
            pollfd sockets[2] = {{openSocket(ReceiverAddress, port, true), POLLIN, 0},
                                 {openSocket(LoopbackBroadcast, port, true), POLLIN, 0}};
            char buffer[65536];
            while (::poll(sockets, 2, -1) > 0)
                for (pollfd& socket : sockets)
                    if ((socket.revents & POLLIN) && ::recv(socket.fd, buffer, sizeof buffer, 0) > 0)
                        countArrival();
        });
        bareLoop.detach();
    }
    std::puts("ready");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
            QCoreApplication::quit();
            return;
        }
        std::printf("%d %lld\n", received.exchange(0), static_cast<long long>(lastArrivalNs.load()));
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

// The sending side's view of the receiving process.
class ReceivingProcess {
public:
    ReceivingProcess(Path path, quint16 port) {
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--receiver"), QString::number(path), QString::number(port)});
        process_.waitForReadyRead(5000);
        ready_ = process_.readLine().trimmed() == "ready";
    }
    ~ReceivingProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(2000))
            process_.kill();
        process_.waitForFinished(1000);
    }
    bool ready() const { return ready_; }

    // Count and last arrival once the count has stopped growing.
    std::pair<int, qint64> settle() {
        int total = 0;
        qint64 last = 0;
        for (int quiet = 0; quiet < 3 && total < Texts;) {
            QThread::msleep(30);
            QCoreApplication::processEvents();
            process_.write("peek\n");
            process_.waitForReadyRead(2000);
            const QList<QByteArray> fields = process_.readLine().trimmed().split(' ');
            const int count = fields.value(0).toInt();
            total += count;
            if (count > 0)
                last = fields.value(1).toLongLong();
            quiet = count == 0 ? quiet + 1 : 0;
        }
        return {total, last};
    }

private:
    QProcess process_;
    bool ready_ = false;
};

void sendTexts(benchmark::State& state) {
    const auto path = Path(state.range(0));
    const auto reach = Reach(state.range(1));
    const quint16 port = freePort();
    ReceivingProcess receiver(path, port);
    if (!receiver.ready()) {
        state.SkipWithError("the receiving process did not start");
        return;
    }

    QObject window; // the sending copy's own window hears its broadcasts come back
    int bareSocket = -1;
    sockaddr_in target{};
    QList<QByteArray> datagrams;
    QStringList texts;
    for (int i = 0; i < Texts; ++i)
        texts.append(busText(i));
    if (path == Lanpost) {
        ui::setMessageHandler(&window, ui::WM_BUS_INCOMING,
                              [](qintptr, const QVariant&) { return qintptr(0); });
        lanpost::configure({QString::fromLatin1(SenderAddress), {}});
        if (!lanpost::Set_dll_handle(&window, port, 0)) {
            state.SkipWithError(qPrintable(lanpost::lastError()));
            return;
        }
    } else {
        bareSocket = openSocket(SenderAddress, 0, false);
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        ::inet_pton(AF_INET, reach == OneCopy ? ReceiverAddress : LoopbackBroadcast, &target.sin_addr);
        for (int i = 0; i < Texts; ++i) // the same bytes on the wire
            datagrams.append(lanpost::BusDatagram::write(1, quint32(i), gbk::encode(texts.at(i))));
    }

    const QString receiverAddress = QString::fromLatin1(ReceiverAddress);
    qint64 lost = 0;
    for (auto _ : state) {
        const qint64 start = nowNs();
        for (int i = 0; i < Texts; ++i) {
            if (path == Bare)
                ::sendto(bareSocket, datagrams.at(i).constData(), size_t(datagrams.at(i).size()), 0,
                         reinterpret_cast<const sockaddr*>(&target), sizeof target);
            else if (reach == OneCopy)
                lanpost::SD_message(receiverAddress, port, texts.at(i));
            else
                lanpost::GB_message(texts.at(i));
        }
        const auto [count, last] = receiver.settle();
        lost += Texts - count;
        state.SetIterationTime(double(std::max(last - start, qint64(1))) / 1e9);
    }
    state.counters["lost"] = benchmark::Counter(double(lost) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * Texts);
    state.SetLabel(std::string(path == Bare ? "bare UDP" : "lanpost") +
                   (reach == OneCopy ? ", one copy" : ", broadcast"));
    if (path == Lanpost)
        lanpost::Set_dll_handle(nullptr, 0, 0);
    else
        ::close(bareSocket);
}
BENCHMARK(sendTexts)
    ->ArgsProduct({{Bare, Lanpost}, {OneCopy, Broadcast}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--receiver")
        return runReceiver(Path(QByteArray(argv[2]).toInt()), quint16(QByteArray(argv[3]).toInt()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
