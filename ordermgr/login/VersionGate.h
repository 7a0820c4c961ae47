// 登陆 (the login window): the version gate of a login.
#pragma once

namespace ordermgr {

// Whether the database asks for a newer program than this one: its required client version
// (settings row 1203) lies more than 0.01 above the program's own version. The required version
// is compared as the decimal it was written as, so 1.61 passes and 1.62 does not, whatever the
// rounding of the stored number.
bool NeedsUpgrade(float requiredVersion);
bool NeedsUpgrade(float requiredVersion, double ownVersion);

} // namespace ordermgr
