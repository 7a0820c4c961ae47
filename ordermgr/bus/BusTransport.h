#pragma once

#include <QString>

namespace ordermgr {

// Where bus texts go out: the LAN transport in the program, a recorder in tests.
class BusTransport {
public:
    virtual ~BusTransport() = default;

    // False when the text could not be handed over.
    virtual bool broadcast(const QString& text) = 0;
    virtual bool send(const QString& address, const QString& text) = 0;
};

} // namespace ordermgr
