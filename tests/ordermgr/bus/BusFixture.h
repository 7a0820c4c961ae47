#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include "Boxes.h"
#include "IncomingText.h"
#include "WindowMessages.h"
#include "ordermgr/bus/AdminAuthenticator.h"
#include "ordermgr/bus/BusHost.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/BusTransport.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/bus/MessengerView.h"
#include "ordermgr/bus/OnlineList.h"
#include "ordermgr/core/OrderDataModule.h"

using namespace ordermgr;

// The main window and the data module as the bus sees them.
struct FakeHost : BusHost {
    int module = 0;
    QString user = QStringLiteral("me");
    QSet<QString> rights; // "module/right"

    int currentModule() const override { return module; }
    QString currentUserId() const override { return user; }
    bool hasRight(const QString& m, const QString& r) const override { return rights.contains(m + "/" + r); }
};

struct RecordingView : MessengerView {
    QStringList publicPane, privatePane;
    int closed = 0;

    void ShowPublicMessage(const QString& text) override { publicPane.append(text); }
    void ShowPrivateMessage(const QString& text) override { privatePane.append(text); }
    void closeMessenger() override { ++closed; }
    // The boxes as the messenger shows them, without a window to own them.
    void inform(const QString& text, const QString& caption, BoxOwner) override {
        ui::information(text, caption);
    }
    void warn(const QString& text, const QString& caption, BoxOwner) override { ui::warning(text, caption); }
    void fail(const QString& text, const QString& caption, BoxOwner) override { ui::error(text, caption); }
    bool confirm(const QString& text, const QString& caption) override {
        return ui::askYesNo(text, caption, ui::Icon::Question);
    }
    std::unique_ptr<Busy> busy() override { return nullptr; }
};

// Every text that went out: "* text" for a broadcast, "address text" for one address.
struct RecordingTransport : BusTransport {
    QStringList sent;

    bool broadcast(const QString& text) override {
        sent.append("* " + text);
        return true;
    }
    bool send(const QString& address, const QString& text) override {
        sent.append(address + " " + text);
        return true;
    }
};

// One copy of the program's bus, its window a plain object. The data module is opened by the
// tests that sign or check administrator codes; the others leave it closed. What the copy sends
// is recorded, unless it is given a transport of its own.
struct BusCopy {
    FakeHost host;
    RecordingView view;
    OnlineList online;
    RecordingTransport transport;
    AdminAuthenticator authenticator;
    BusSender sender;
    MessengerBus bus{host, view, online, sender, authenticator};
    QObject window;

    explicit BusCopy(OrderDataModule& data, BusTransport* out = nullptr)
        : authenticator(data.IBTransaction3), sender(out ? *out : transport, &authenticator) {
        sender.setUserId(host.user);
        bus.attach(&window);
    }

    // A text as the transport delivers it, with the dispatch posted for it handled too.
    void deliver(int code, const QString& received, bool own = false) {
        ui::sendMessage(&window, ui::WM_BUS_INCOMING, code,
                        QVariant::fromValue(lanpost::IncomingText{received, own}));
        QCoreApplication::processEvents();
    }
    void deliverFrom(const QString& address, int code, const QString& payload = {}) {
        deliver(code, "<" + address + ">" + payload);
    }

    QStringList takeSent() { return std::exchange(transport.sent, {}); }
};
