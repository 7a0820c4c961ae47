#include "ordermgr/login/VersionGate.h"

#include "ordermgr/core/ClientVersion.h"

#include <QString>
#include <cmath>

namespace ordermgr {

namespace {

// Versions in millionths. A float holds every decimal of six significant digits exactly enough
// to be written back as that decimal, and the decimal then converts to whole millionths.
constexpr double Scale = 1e6;
constexpr long long Tolerance = 10000; // 0.01

long long millionths(double decimal) {
    return std::llround(decimal * Scale);
}

} // namespace

bool NeedsUpgrade(float requiredVersion) {
    return NeedsUpgrade(requiredVersion, ClientVersion);
}

bool NeedsUpgrade(float requiredVersion, double ownVersion) {
    if (std::isnan(requiredVersion))
        return false;
    // Far outside any version number: the plain comparison cannot go wrong there, and the
    // conversion to millionths would overflow.
    if (std::fabs(requiredVersion) > 1e6)
        return requiredVersion > 0;
    const double written = QString::number(double(requiredVersion), 'g', 6).toDouble();
    return millionths(written) - millionths(ownVersion) > Tolerance;
}

} // namespace ordermgr
