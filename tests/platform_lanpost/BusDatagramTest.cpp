/*
 * Checks the bus datagram format and the memory of datagrams already seen. BusDatagram::write puts
 * a run id and a sequence number in a fixed header ahead of a GBK text of the form $code$payload.
 * BusDatagram::read gives these back, or nothing when the header, the size or the text is wrong.
 * SeenDatagrams::firstArrival says whether a (run id, sequence) pair is new among the latest pairs
 * it remembers.
 */
#include "BusDatagram.h"
#include "Gbk.h"
#include "SeenDatagrams.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>

using lanpost::BusDatagram;

namespace {

TEST(BusDatagramTest, TextComesBackWithItsSenderCodeAndPayload) {
    const QString payload = QStringLiteral("订单^A-01^^李明");
    const QByteArray bytes =
        BusDatagram::write(0xFEDCBA9876543210ull, 0x80000001u, gbk::encode("$2121$" + payload));
    // The six extra bytes are "$2121$" and the payload is counted in GBK bytes, so nothing is
    // added after the header.
    ASSERT_EQ(bytes.size(), BusDatagram::HeaderSize + 6 + gbk::byteLength(payload));
    const auto datagram = BusDatagram::read(bytes);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->runId, 0xFEDCBA9876543210ull);
    EXPECT_EQ(datagram->sequence, 0x80000001u);
    EXPECT_EQ(datagram->code, 2121);
    EXPECT_EQ(datagram->payload, payload);
}

// The code must be bare decimal digits between two dollars: leading zeros are read away, and a
// sign, a space or a value too big for an int is refused. Everything after the second dollar,
// further dollars included, is the payload.
TEST(BusDatagramTest, OnlyBusTextsAreRead) {
    struct Case {
        const char* text;
        int code; // -1: dropped
        const char* payload;
    };
    const Case cases[] = {
        {"$2002$", 2002, ""},
        {"$0$x", 0, "x"},
        {"$01011$a$b", 1011, "a$b"},
        {"$2147483647$", 2147483647, ""},
        {"$2147483648$", -1, ""}, // does not fit the code
        {"$$x", -1, ""},
        {"$12", -1, ""},
        {"$12x$", -1, ""},
        {"$-1$", -1, ""},
        {"$ 12$", -1, ""},
        {"12$x", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Swapping the three text bytes of a valid datagram keeps its header valid, so only the
        // text rule decides each case.
        QByteArray bytes = BusDatagram::write(1, 1, "$1$");
        bytes.replace(BusDatagram::HeaderSize, 3, c.text);
        const auto datagram = BusDatagram::read(bytes);
        ASSERT_EQ(bool(datagram), c.code >= 0);
        if (datagram) {
            EXPECT_EQ(datagram->code, c.code);
            EXPECT_EQ(datagram->payload, QString::fromLatin1(c.payload));
        }
        // What cannot be read is never written either.
        EXPECT_EQ(BusDatagram::write(1, 1, c.text).isEmpty(), c.code < 0);
    }
}

TEST(BusDatagramTest, HeaderAndSizeAreChecked) {
    const QByteArray good = BusDatagram::write(7, 9, "$1011$hello");
    ASSERT_TRUE(BusDatagram::read(good));

    QByteArray wrongMagic = good;
    wrongMagic[3] = 'X';
    QByteArray wrongVersion = good;
    wrongVersion[4] = 0;
    // The checks cover byte 3 for the magic and byte 4 for the version, while read ignores byte 5.
    QByteArray reservedSet = good; // reserved for later versions, not read
    reservedSet[5] = 1;
    EXPECT_FALSE(BusDatagram::read(wrongMagic));
    EXPECT_FALSE(BusDatagram::read(wrongVersion));
    EXPECT_TRUE(BusDatagram::read(reservedSet));
    EXPECT_FALSE(BusDatagram::read(good.left(BusDatagram::HeaderSize)));
    EXPECT_FALSE(BusDatagram::read(good.left(10)));
    EXPECT_FALSE(BusDatagram::read(QByteArray("$1011$hello")));

    // A text of exactly MaxTextSize bytes makes a datagram of MaxSize. Write refuses one text byte
    // more, and read refuses one datagram byte more.
    const QByteArray longest = "$1$" + QByteArray(BusDatagram::MaxTextSize - 3, 'x');
    EXPECT_EQ(BusDatagram::write(1, 1, longest).size(), BusDatagram::MaxSize);
    EXPECT_TRUE(BusDatagram::write(1, 1, longest + 'x').isEmpty());
    EXPECT_TRUE(BusDatagram::read(BusDatagram::write(1, 1, longest)));
    QByteArray oversized = BusDatagram::write(1, 1, longest);
    oversized += 'x';
    EXPECT_FALSE(BusDatagram::read(oversized));
}

// With capacity 3, (1,1), (2,1) and (1,2) fill the memory. (1,3) then pushes out (1,1), which
// counts as new again and pushes out (2,1), while (1,3) is still remembered.
TEST(SeenDatagramsTest, SecondArrivalIsRecognisedWhileRemembered) {
    lanpost::SeenDatagrams seen(3);
    EXPECT_TRUE(seen.firstArrival(1, 1));
    EXPECT_FALSE(seen.firstArrival(1, 1));
    EXPECT_TRUE(seen.firstArrival(2, 1)); // another copy's text with the same number
    EXPECT_TRUE(seen.firstArrival(1, 2));
    EXPECT_FALSE(seen.firstArrival(2, 1));
    EXPECT_TRUE(seen.firstArrival(1, 3)); // pushes out (1, 1)
    EXPECT_TRUE(seen.firstArrival(1, 1));
    EXPECT_FALSE(seen.firstArrival(1, 3));
}

// Long runs of texts from a few copies, broadcasts heard twice, and pairs coming back after they
// were pushed out: the memory answers as a plain list of the latest pairs would, however its
// index has been filled and emptied.
TEST(SeenDatagramsTest, AnswersAsTheListOfTheLatestPairsOverLongRuns) {
    // The deque is the model. A pair is appended only on its first arrival, so a repeat does not
    // refresh its place, and the oldest pair is dropped beyond the capacity.
    for (const std::size_t capacity : {std::size_t(1), std::size_t(5), std::size_t(64), std::size_t(4096)}) {
        SCOPED_TRACE(capacity);
        lanpost::SeenDatagrams seen(capacity);
        std::deque<std::pair<quint64, quint32>> latest;
        std::mt19937 draw(static_cast<unsigned>(capacity));
        quint32 sequences[3] = {0, 0, 0};
        for (int i = 0; i < 50000; ++i) {
            const int copy = int(draw() % 3);
            quint64 runId = 0x1000 + quint64(copy) * 0x100000000ull;
            quint32 sequence = 0;
            // Half the offers take a new number and a quarter repeat the last one. The last
            // quarter go back up to 2 * capacity + 1 numbers, far enough to reach pairs already
            // pushed out.
            switch (draw() % 4) {
            case 0: // an old text again, maybe remembered, maybe not
                sequence = sequences[copy] > 0 ? sequences[copy] - draw() % (2 * capacity + 2) : 0;
                break;
            case 1: // the last text again, as the second copy of a broadcast
                sequence = sequences[copy];
                break;
            default:
                sequence = ++sequences[copy];
            }
            const std::pair<quint64, quint32> pair{runId, sequence};
            const bool expected = std::find(latest.begin(), latest.end(), pair) == latest.end();
            ASSERT_EQ(seen.firstArrival(runId, sequence), expected) << "offer " << i;
            if (expected) {
                latest.push_back(pair);
                if (latest.size() > capacity)
                    latest.pop_front();
            }
        }
    }
}

} // namespace
