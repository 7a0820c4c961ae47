/*
 * Checks how BusEndpoints::resolve turns a bind address text and a broadcast list text into the
 * addresses the bus binds and sends to. When an entry can't be used, resolve fails with an error
 * that names it. It also checks which broadcast targets interfaceBroadcastTargets finds on this
 * machine.
 */
#include "BusEndpoints.h"

#include <QNetworkInterface>
#include <gtest/gtest.h>

using lanpost::BusEndpoints;

namespace {

QStringList texts(const QList<QHostAddress>& addresses) {
    QStringList result;
    for (const QHostAddress& address : addresses)
        result.append(address.toString());
    return result;
}

TEST(BusEndpointsTest, EveryAddressByDefault) {
    QString error;
    for (const QString& bind : {QString(), QStringLiteral(" 0.0.0.0 ")}) {
        const auto endpoints = BusEndpoints::resolve({bind, {}}, &error);
        ASSERT_TRUE(endpoints);
        EXPECT_TRUE(endpoints->unicastBind.isNull());
        EXPECT_EQ(endpoints->broadcastBind, QHostAddress(QHostAddress::AnyIPv4));
        EXPECT_EQ(endpoints->sendBind, QHostAddress(QHostAddress::AnyIPv4));
        EXPECT_TRUE(endpoints->fixedBroadcastTargets.isEmpty());
    }
}

TEST(BusEndpointsTest, LoopbackAddressSharesTheLoopbackBroadcast) {
    QString error;
    const auto endpoints = BusEndpoints::resolve({QStringLiteral("127.0.0.3"), {}}, &error);
    ASSERT_TRUE(endpoints) << error.toStdString();
    EXPECT_EQ(endpoints->unicastBind.toString(), "127.0.0.3");
    EXPECT_EQ(endpoints->broadcastBind.toString(), "127.255.255.255");
    EXPECT_EQ(endpoints->sendBind.toString(), "127.0.0.3");
    EXPECT_EQ(texts(endpoints->broadcastTargets()), QStringList{"127.255.255.255"});
}

TEST(BusEndpointsTest, NamedBroadcastAddressesReplaceTheInterfaces) {
    QString error;
    const auto endpoints = BusEndpoints::resolve(
        {{}, QStringLiteral("192.168.1.255, 10.0.0.255;192.168.1.255  127.255.255.255")}, &error);
    ASSERT_TRUE(endpoints) << error.toStdString();
    EXPECT_EQ(texts(endpoints->broadcastTargets()),
              (QStringList{"192.168.1.255", "10.0.0.255", "127.255.255.255"}));
}

// Each of these makes resolve fail: a host name, an IPv6 address, an address no interface holds,
// or a non-address in the broadcast list.
TEST(BusEndpointsTest, UnusableSettingsAreNamed) {
    struct Case {
        const char* bind;
        const char* broadcasts;
        const char* named;
    };
    const Case cases[] = {
        {"workstation-3", "", "workstation-3"},
        {"::1", "", "::1"},
        {"192.0.2.77", "", "192.0.2.77"}, // no interface of this machine holds it
        {"", "192.168.1.255,everyone", "everyone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind);
        QString error;
        EXPECT_FALSE(BusEndpoints::resolve({c.bind, c.broadcasts}, &error));
        EXPECT_TRUE(error.contains(c.named)) << error.toStdString();
    }
}

TEST(BusEndpointsTest, InterfaceTargetsAreBroadcastAddressesOfInterfacesThatAreUp) {
    const QList<QHostAddress> targets = BusEndpoints::interfaceBroadcastTargets();
    ASSERT_FALSE(targets.isEmpty());
    QList<QHostAddress> expected;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        if (interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning) &&
            !interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            for (const QNetworkAddressEntry& entry : interface.addressEntries())
                if (!entry.broadcast().isNull() && entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    expected.append(entry.broadcast());
    for (const QHostAddress& target : targets)
        EXPECT_TRUE(expected.contains(target) ||
                    (expected.isEmpty() && target.toString() == "127.255.255.255"))
            << target.toString().toStdString();
}

} // namespace
