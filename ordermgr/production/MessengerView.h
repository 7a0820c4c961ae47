#pragma once

#include <QString>

namespace ordermgr {

// The messenger window as the bus and the chat commands see it: its two panes and closing it.
class MessengerView {
public:
    virtual ~MessengerView() = default;

    virtual void ShowPublicMessage(const QString& text) = 0;
    virtual void ShowPrivateMessage(const QString& text) = 0;
    // A line of the private pane as it stands: no time, font or emoticons (results and hints).
    virtual void AppendPrivateLine(const QString& text) { ShowPrivateMessage(text); }
    virtual void closeMessenger() = 0;
};

} // namespace ordermgr
