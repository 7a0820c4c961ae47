// The warning boxes of a refused page change.
#pragma once

#include "picture/core/UserRights.h"

namespace picture {

// The verdict of pageChangeVerdict, with the warning box of a refusal ("请先登陆。",
// "您的权限不能查看该页。"); true when the change may go on.
bool confirmPageChange(bool serverConnected, bool loggedIn, int targetPage, const UserRights& rights);

} // namespace picture
