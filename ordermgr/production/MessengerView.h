#pragma once

#include <QString>

namespace ordermgr {

// The messenger window as the bus sees it: its two panes and closing it.
class MessengerView {
public:
    virtual ~MessengerView() = default;

    virtual void ShowPublicMessage(const QString& text) = 0;
    virtual void ShowPrivateMessage(const QString& text) = 0;
    virtual void closeMessenger() = 0;
};

} // namespace ordermgr
