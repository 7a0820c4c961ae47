#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Bytes of a file to send: the same for one size in every run.
inline QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size + 1);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}
