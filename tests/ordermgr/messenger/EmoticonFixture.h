#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

// Stand-ins for the office's folder gif, made by the tests: small animated GIFs of two frames and
// the picker's picture gif.bmp. Qt writes no GIF, so the bytes are put together here: a global
// palette of two colours, a looping extension and two frames of one colour each, their pixels as
// 3-bit LZW codes with a clear code before every pair, so that the code size never grows.
namespace emoticonfixture {

inline QByteArray lzwPixels(int count, int colour) {
    constexpr int Clear = 4;
    constexpr int End = 5;
    QList<int> codes;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            codes << Clear;
        codes << colour;
    }
    codes << End;
    QByteArray packed;
    quint32 bits = 0;
    int filled = 0;
    for (const int code : codes) {
        bits |= quint32(code) << filled;
        filled += 3;
        while (filled >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            filled -= 8;
        }
    }
    if (filled > 0)
        packed.append(char(bits & 0xFF));
    QByteArray blocks;
    blocks.append(char(2)); // minimum code size
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    blocks.append(char(0));
    return blocks;
}

inline QByteArray animatedGif(int size, const QColor& first, const QColor& second) {
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(size);
    word(size);
    gif.append(char(0x80)); // global palette of 2 colours
    gif.append(char(0));
    gif.append(char(0));
    for (const QColor& colour : {first, second}) {
        gif.append(char(colour.red()));
        gif.append(char(colour.green()));
        gif.append(char(colour.blue()));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < 2; ++frame) {
        gif.append("\x21\xF9\x04\x00", 4);
        word(10); // 0.1 s
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(size);
        word(size);
        gif.append(char(0));
        gif.append(lzwPixels(size * size, frame));
    }
    gif.append(char(0x3B));
    return gif;
}

// gif/<n>.gif for each number, and gif/gif.bmp of the picker's size, in the folder.
inline bool makeGifFolder(const QString& home, const QList<int>& numbers) {
    if (!QDir(home).mkpath(QStringLiteral("gif")))
        return false;
    for (const int n : numbers) {
        QFile file(home + QStringLiteral("/gif/%1.gif").arg(n));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(animatedGif(8, QColor(255, 200, 0), QColor(200, 0, 255))) < 0)
            return false;
    }
    QImage picker(280, 260, QImage::Format_RGB32);
    picker.fill(Qt::white);
    return picker.save(home + QStringLiteral("/gif/gif.bmp"), "BMP");
}

} // namespace emoticonfixture
