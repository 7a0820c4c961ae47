#include "ReceiveWorker.h"

#include "BusDatagram.h"
#include "Gbk.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lanpost {

namespace {

// Room for a burst of texts while the window's thread catches up; the system caps it at its
// own maximum.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;
// Texts handed on at once, so that a long burst reaches the window while it still arrives.
constexpr int BatchSize = 256;
// Datagrams taken from the system in one call. Each slot holds one byte more than the largest
// datagram read, so that an oversized one shows as such and is refused.
constexpr int Slots = 32;
constexpr int SlotSize = BusDatagram::MaxSize + 1;
// After taking what was there, a socket rests this long before it is watched again: a burst is
// then read a batch at a time instead of waking this thread for every datagram, at the cost of
// a millisecond at most before the next text is seen.
constexpr int RestMilliseconds = 1;

} // namespace

ReceiveWorker::ReceiveWorker(quint64 ownRunId, Deliver deliver)
    : ownRunId_(ownRunId), deliver_(std::move(deliver)), buffer_(new char[std::size_t(Slots) * SlotSize]) {}

ReceiveWorker::~ReceiveWorker() {
    close();
}

bool ReceiveWorker::open(const BusEndpoints& endpoints, quint16 port, QString* error) {
    if (!endpoints.unicastBind.isNull() && !bindSocket(endpoints.unicastBind, port, error))
        return false;
    if (!bindSocket(endpoints.broadcastBind, port, error)) {
        close();
        return false;
    }
    return true;
}

// Shared as the other copies of this machine share it (SO_REUSEADDR on both sides); a socket
// that holds the port without sharing it refuses the bind.
bool ReceiveWorker::bindSocket(const QHostAddress& address, quint16 port, QString* error) {
    const auto fail = [&](int descriptor, const char* step) {
        *error = QStringLiteral("cannot bind UDP %1:%2: %3 failed: %4")
                     .arg(address.toString())
                     .arg(port)
                     .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    };
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return fail(descriptor, "socket");
    const int on = 1;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        return fail(descriptor, "SO_REUSEADDR");
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferBytes, sizeof ReceiveBufferBytes);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0)
        return fail(descriptor, "bind");
    sockets_.append({descriptor, nullptr});
    return true;
}

void ReceiveWorker::watch() {
    for (Socket& socket : sockets_) {
        if (socket.notifier)
            continue;
        const int descriptor = socket.descriptor;
        auto* notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, descriptor, notifier] {
            readPending(descriptor);
            notifier->setEnabled(false);
            QTimer::singleShot(RestMilliseconds, Qt::PreciseTimer, notifier,
                               [notifier] { notifier->setEnabled(true); });
        });
        socket.notifier = notifier;
    }
}

void ReceiveWorker::close() {
    for (const Socket& socket : std::as_const(sockets_)) {
        delete socket.notifier;
        ::close(socket.descriptor);
    }
    sockets_.clear();
}

const QString& ReceiveWorker::senderText(quint32 address) {
    if (lastSenderText_.isEmpty() || address != lastSender_) {
        lastSender_ = address;
        lastSenderText_ = QHostAddress(address).toString();
    }
    return lastSenderText_;
}

// Takes what the system holds, a batch of datagrams a call, until it has no more.
void ReceiveWorker::readPending(int descriptor) {
    mmsghdr headers[Slots];
    iovec pieces[Slots];
    sockaddr_in senders[Slots];
    QList<ReceivedText> batch;
    while (true) {
        for (int i = 0; i < Slots; ++i) {
            pieces[i] = {buffer_.get() + std::size_t(i) * SlotSize, SlotSize};
            headers[i] = {};
            headers[i].msg_hdr.msg_name = &senders[i];
            headers[i].msg_hdr.msg_namelen = sizeof senders[i];
            headers[i].msg_hdr.msg_iov = &pieces[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int got = ::recvmmsg(descriptor, headers, Slots, MSG_DONTWAIT, nullptr);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            const msghdr& header = headers[i].msg_hdr;
            if ((header.msg_flags & MSG_TRUNC) || senders[i].sin_family != AF_INET)
                continue;
            const std::optional<BusDatagram::Undecoded> datagram = BusDatagram::readUndecoded(
                static_cast<const char*>(pieces[i].iov_base), qsizetype(headers[i].msg_len));
            if (!datagram || !seen_.firstArrival(datagram->runId, datagram->sequence))
                continue;
            const QString& sender = senderText(ntohl(senders[i].sin_addr.s_addr));
            const QString payload = gbk::decode(datagram->payload, datagram->payloadSize);
            QString text;
            text.reserve(sender.size() + 2 + payload.size());
            text.append(u'<').append(sender).append(u'>').append(payload);
            batch.append({datagram->code, std::move(text), datagram->runId == ownRunId_});
            if (batch.size() >= BatchSize)
                deliver_(std::exchange(batch, {}));
        }
        if (got < Slots)
            break;
    }
    if (!batch.isEmpty())
        deliver_(std::move(batch));
}

} // namespace lanpost
