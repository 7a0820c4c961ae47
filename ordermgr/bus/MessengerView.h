#pragma once

#include <QString>
#include <memory>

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
    // The copy at the address has left the bus (2002): what waits for its answer ends.
    virtual void onlineUserLeft(const QString& address) { Q_UNUSED(address); }

    // The boxes of the bus and the chat commands: over the messenger, or over the program's main
    // window for news that concern the whole program.
    enum class BoxOwner { Messenger, MainWindow };
    virtual void inform(const QString& text, const QString& caption, BoxOwner owner) = 0;
    virtual void warn(const QString& text, const QString& caption, BoxOwner owner) = 0;
    virtual void fail(const QString& text, const QString& caption, BoxOwner owner) = 0;
    // A yes/no question over the messenger; true for yes.
    virtual bool confirm(const QString& text, const QString& caption) = 0;

    // Shows that the program is busy for as long as the returned object lives (may be null).
    class Busy {
    public:
        virtual ~Busy() = default;
    };
    virtual std::unique_ptr<Busy> busy() = 0;
};

} // namespace ordermgr
