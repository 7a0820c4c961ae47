#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lanpost {

// One bus text on the wire: a header naming the sending copy, then the whole text in GBK.
//
//   offset  size  field
//        0     4  magic "OMBS"
//        4     1  version (1)
//        5     1  reserved, written 0, not read
//        6     8  run id of the sending copy, big-endian
//       14     4  sequence number of the text within that run, big-endian
//       18     …  the text, GBK: "$" + decimal code + "$" + payload
//
// The run id tells a copy its own echo from a text of another copy; run id and sequence together
// let a receiver drop the second arrival of a broadcast that reached it over two interfaces.
struct BusDatagram {
    static constexpr int HeaderSize = 18;
    // Large enough for any chat text or file offer, small enough that a broadcast is not split
    // into more fragments than an office network delivers reliably.
    static constexpr int MaxSize = 16384;
    static constexpr int MaxTextSize = MaxSize - HeaderSize;

    quint64 runId = 0;
    quint32 sequence = 0;
    int code = 0;
    QString payload;

    // A datagram checked but not decoded: the payload still GBK, inside the received bytes.
    struct Undecoded {
        quint64 runId = 0;
        quint32 sequence = 0;
        int code = 0;
        const char* payload = nullptr;
        qsizetype payloadSize = 0;
    };

    // The datagram of a GBK text, or an empty array when the text is not a bus text or too long.
    static QByteArray write(quint64 runId, quint32 sequence, const QByteArray& gbkText);
    // The header alone, into HeaderSize bytes at `header`; the GBK text follows it.
    static void writeHeader(char* header, quint64 runId, quint32 sequence);

    // The datagram read back; nothing for a wrong header, an oversized datagram or a text that
    // does not start with "$" + a decimal code + "$".
    static std::optional<BusDatagram> read(const char* data, qsizetype size);
    static std::optional<BusDatagram> read(const QByteArray& bytes) {
        return read(bytes.constData(), bytes.size());
    }
    // The same checks, with the payload left undecoded in `data`.
    static std::optional<Undecoded> readUndecoded(const char* data, qsizetype size);

    // The code of a GBK bus text and where its payload starts, or nothing when the text does not
    // start with "$" + a decimal code (one that fits an int) + "$".
    static std::optional<int> readCode(const char* text, qsizetype size, qsizetype* payloadStart = nullptr);
};

} // namespace lanpost
