#pragma once

#include <QString>
#include <functional>

namespace ordermgr {

// A bus text as its receiver gets it: the code, the payload and the sender's address.
struct BusEvent {
    int code = 0;
    QString payload;
    QString address;
};

using BusReceiver = std::function<void(const BusEvent&)>;

} // namespace ordermgr
