// 20,000 bus texts from one process to another through lanpost, one copy to one copy and as
// broadcasts, against a bare UDP send and receive loop between the same two processes (the
// limit). The time runs from the first send to the arrival of the last text at the receiving
// process; "lost" counts the texts that never arrived.
// Run: build/bench/bench_lanpost            every benchmark, then the ratios
//      build/bench/bench_lanpost --ratio    the ratios alone (median of 5)
#include "../support/BenchRatio.h"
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

const int Texts = benchratio::sized(20000, 200);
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

// One sending side with its receiving process: the texts of a run sent, timed from the first send
// to the last arrival at the receiving process.
class Sender {
public:
    Sender(Path path, Reach reach) : path_(path), reach_(reach), port_(freePort()), receiver_(path, port_) {
        if (!receiver_.ready()) {
            error_ = "the receiving process did not start";
            return;
        }
        for (int i = 0; i < Texts; ++i)
            texts_.append(busText(i));
        if (path == Lanpost) {
            ui::setMessageHandler(&window_, ui::WM_BUS_INCOMING,
                                  [](qintptr, const QVariant&) { return qintptr(0); });
            lanpost::configure({QString::fromLatin1(SenderAddress), {}});
            if (!lanpost::Set_dll_handle(&window_, port_, 0))
                error_ = lanpost::lastError().toStdString();
        } else {
            bareSocket_ = openSocket(SenderAddress, 0, false);
            target_.sin_family = AF_INET;
            target_.sin_port = htons(port_);
            ::inet_pton(AF_INET, reach == OneCopy ? ReceiverAddress : LoopbackBroadcast, &target_.sin_addr);
            for (int i = 0; i < Texts; ++i) // the same bytes on the wire
                datagrams_.append(lanpost::BusDatagram::write(1, quint32(i), gbk::encode(texts_.at(i))));
        }
    }
    ~Sender() {
        if (path_ == Lanpost)
            lanpost::Set_dll_handle(nullptr, 0, 0);
        else if (bareSocket_ >= 0)
            ::close(bareSocket_);
    }
    const std::string& error() const { return error_; }

    // Nanoseconds from the first send to the last arrival; the texts lost are added to `lost`.
    qint64 sendAll(qint64& lost) {
        const QString receiverAddress = QString::fromLatin1(ReceiverAddress);
        const qint64 start = nowNs();
        for (int i = 0; i < Texts; ++i) {
            if (path_ == Bare)
                ::sendto(bareSocket_, datagrams_.at(i).constData(), size_t(datagrams_.at(i).size()), 0,
                         reinterpret_cast<const sockaddr*>(&target_), sizeof target_);
            else if (reach_ == OneCopy)
                lanpost::SD_message(receiverAddress, port_, texts_.at(i));
            else
                lanpost::GB_message(texts_.at(i));
        }
        const auto [count, last] = receiver_.settle();
        lost += Texts - count;
        return std::max(last - start, qint64(1));
    }

private:
    Path path_;
    Reach reach_;
    quint16 port_;
    ReceivingProcess receiver_;
    QObject window_; // the sending copy's own window hears its broadcasts come back
    int bareSocket_ = -1;
    sockaddr_in target_{};
    QList<QByteArray> datagrams_;
    QStringList texts_;
    std::string error_;
};

void sendTexts(benchmark::State& state) {
    const auto path = Path(state.range(0));
    const auto reach = Reach(state.range(1));
    Sender sender(path, reach);
    if (!sender.error().empty()) {
        state.SkipWithError(sender.error().c_str());
        return;
    }
    qint64 lost = 0;
    for (auto _ : state)
        state.SetIterationTime(double(sender.sendAll(lost)) / 1e9);
    state.counters["lost"] = benchmark::Counter(double(lost) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * Texts);
    state.SetLabel(std::string(path == Bare ? "bare UDP" : "lanpost") +
                   (reach == OneCopy ? ", one copy" : ", broadcast"));
}
BENCHMARK(sendTexts)
    ->ArgsProduct({{Bare, Lanpost}, {OneCopy, Broadcast}})
    ->UseManualTime()
    ->Iterations(benchratio::sized(5, 1))
    ->Unit(benchmark::kMillisecond);

// lanpost against the bare loop, one copy to one copy and as broadcasts: the two take turns, each
// with its own receiving process, five runs each.
int ratios() {
    for (const Reach reach : {OneCopy, Broadcast}) {
        qint64 lost = 0;
        std::vector<double> lanpostMs, bareMs;
        Sender viaLanpost(Lanpost, reach);
        Sender bare(Bare, reach);
        for (const Sender* sender : {&viaLanpost, &bare})
            if (!sender->error().empty()) {
                std::fprintf(stderr, "%s\n", sender->error().c_str());
                return 1;
            }
        for (int run = 0; run < 5; ++run) {
            lanpostMs.push_back(double(viaLanpost.sendAll(lost)) / 1e6);
            bareMs.push_back(double(bare.sendAll(lost)) / 1e6);
        }
        const bool oneCopy = reach == OneCopy;
        benchratio::report(oneCopy ? "20,000 texts to one copy"
                                   : "20,000 texts as broadcasts, own echo included",
                           oneCopy ? "bench_lanpost unicast" : "bench_lanpost broadcast",
                           benchratio::median(lanpostMs), benchratio::median(bareMs), 5);
        std::printf("texts lost over the runs: %lld\n", static_cast<long long>(lost));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--receiver")
        return runReceiver(Path(QByteArray(argv[2]).toInt()), quint16(QByteArray(argv[3]).toInt()));
    const bool ratioOnly = benchratio::ratioOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ratioOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ratios();
}
