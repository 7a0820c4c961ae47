// 清空图片缓存 (the main menu): emptying the picture cache folder.
#pragma once

#include <QString>

namespace ordermgr {

// Empties a folder: every file below it is deleted and the folders themselves stay. A link is
// deleted as a link, never followed. Walking a folder stops at the first entry that cannot be
// deleted; false then.
bool ClearFolder(const QString& folder);

} // namespace ordermgr
