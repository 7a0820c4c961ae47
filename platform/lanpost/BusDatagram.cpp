/*
 * Builds and checks the bus datagram described in BusDatagram.h. write() checks the GBK text and
 * puts the 18-byte header before it. readUndecoded() checks header and text and points into the
 * received bytes, and read() decodes that payload from GBK. readCode() is the single check of the
 * "$code$" prefix, used on both the sending and the receiving side.
 */
#include "BusDatagram.h"

#include "Gbk.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace lanpost {

namespace {

constexpr char Magic[4] = {'O', 'M', 'B', 'S'};
constexpr quint8 Version = 1;

} // namespace

std::optional<int> BusDatagram::readCode(const char* text, qsizetype size, qsizetype* payloadStart) {
    // Three bytes is the shortest bus text, "$0$".
    if (size < 3 || text[0] != '$')
        return std::nullopt;
    qint64 code = 0;
    qsizetype i = 1;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        // code is 64-bit and checked after every digit, so it cannot overflow before exceeding the
        // int limit. Example: "$12$hi" gives 12, stops at index 3 and sets payloadStart to 4.
        code = code * 10 + (text[i] - '0');
        if (code > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // i == 1 means no digit, as in "$$x"; a text ending in digits has no closing "$".
    if (i == 1 || i >= size || text[i] != '$')
        return std::nullopt;
    if (payloadStart)
        *payloadStart = i + 1;
    return int(code);
}

QByteArray BusDatagram::write(quint64 runId, quint32 sequence, const QByteArray& gbkText) {
    // An empty array signals a refusal: text over MaxTextSize or without the "$code$" prefix.
    if (gbkText.size() > MaxTextSize || !readCode(gbkText.constData(), gbkText.size()))
        return {};
    QByteArray bytes(HeaderSize + gbkText.size(), Qt::Uninitialized);
    writeHeader(bytes.data(), runId, sequence);
    memcpy(bytes.data() + HeaderSize, gbkText.constData(), size_t(gbkText.size()));
    return bytes;
}

void BusDatagram::writeHeader(char* header, quint64 runId, quint32 sequence) {
    memcpy(header, Magic, sizeof Magic);
    header[4] = char(Version);
    // Written 0; the reader ignores it.
    header[5] = 0;
    qToBigEndian(runId, header + 6);
    qToBigEndian(sequence, header + 14);
}

std::optional<BusDatagram::Undecoded> BusDatagram::readUndecoded(const char* data, qsizetype size) {
    // The version must match exactly; any datagram over MaxSize is refused before the text is
    // looked at.
    if (size < HeaderSize || size > MaxSize || memcmp(data, Magic, sizeof Magic) != 0 ||
        quint8(data[4]) != Version)
        return std::nullopt;
    const char* text = data + HeaderSize;
    const qsizetype textSize = size - HeaderSize;
    qsizetype payloadStart = 0;
    const std::optional<int> code = readCode(text, textSize, &payloadStart);
    if (!code)
        return std::nullopt;
    // The payload pointer points into data and stays valid only while the caller's buffer lives.
    return Undecoded{qFromBigEndian<quint64>(data + 6), qFromBigEndian<quint32>(data + 14), *code,
                     text + payloadStart, textSize - payloadStart};
}

std::optional<BusDatagram> BusDatagram::read(const char* data, qsizetype size) {
    const std::optional<Undecoded> undecoded = readUndecoded(data, size);
    if (!undecoded)
        return std::nullopt;
    BusDatagram datagram;
    datagram.runId = undecoded->runId;
    datagram.sequence = undecoded->sequence;
    datagram.code = undecoded->code;
    datagram.payload = gbk::decode(undecoded->payload, undecoded->payloadSize);
    return datagram;
}

} // namespace lanpost
