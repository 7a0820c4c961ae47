#pragma once

#include <QWidget>
#include <memory>

#include "MessengerView.h"

class QLabel;
class QListView;
class QTextEdit;

namespace ordermgr {

class AdminAuthenticator;
class BusHost;
class BusSender;
class MessengerBus;
class OnlineList;

// The messenger window "通讯": the public pane RichEdit1, the private pane RichEdit2, the online
// list ListBox1 and the chat-target label Label1. It is the window the bus transport delivers
// to; what it does with a text is MessengerBus's.
class TForm12 : public QWidget, public MessengerView {
    Q_OBJECT
public:
    TForm12(BusHost& host, BusSender& sender, AdminAuthenticator& authenticator, QWidget* parent = nullptr);
    ~TForm12() override;

    MessengerBus& bus() { return *bus_; }
    OnlineList& onlineList() { return *online_; }

    void ShowPublicMessage(const QString& text) override;
    void ShowPrivateMessage(const QString& text) override;
    void closeMessenger() override { close(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onlineSelectionChanged(int index);

    std::unique_ptr<OnlineList> online_;
    std::unique_ptr<MessengerBus> bus_;
    QTextEdit* RichEdit1;
    QTextEdit* RichEdit2;
    QListView* ListBox1;
    QLabel* Label1;
};

} // namespace ordermgr
