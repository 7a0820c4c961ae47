#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <gtest/gtest.h>

// A bus port free on every loopback address the copies of a test bind (127.0.0.2 to .4), so that
// another test program, or another test run on the same machine with copies at the same addresses,
// hears nothing of this one.
inline quint16 freeLoopbackPort() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QUdpSocket first;
        if (!first.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
            continue;
        const quint16 port = first.localPort();
        QUdpSocket second, third;
        if (second.bind(QHostAddress(QStringLiteral("127.0.0.3")), port) &&
            third.bind(QHostAddress(QStringLiteral("127.0.0.4")), port))
            return port;
    }
    ADD_FAILURE() << "no port free on 127.0.0.2 to 127.0.0.4";
    return 0;
}
