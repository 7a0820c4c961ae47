#pragma once

#include <QString>

namespace ordermgr {

// The version of this order program: what it answers when asked and what the database's
// required version is compared with.
inline constexpr double ClientVersion = 1.6;
inline QString ClientVersionText() {
    return QStringLiteral("1.6");
}

} // namespace ordermgr
