// 在线升级…… (the help menu): the start of the upgrade tool.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Transaction;
}

namespace ordermgr {

// StartOnlineUpgrade: writes the update address of the settings (rcinfo 'update' row 1) into the
// second line of update.ini as "URL=" + address, then starts the updater from AppFolder, not
// waiting for it. A missing update.ini, one of fewer than two lines, an unreadable address and
// a missing updater are each reported in a box; the updater is not started then. True when it
// was started.
bool StartOnlineUpgrade(db::Transaction& mainTransaction);

// update.ini's lines with the second replaced by "URL=" + address; nothing when it has fewer
// than two lines.
std::optional<QStringList> WithUpdateAddress(const QStringList& lines, const QString& address);

inline QString UpdateIniName() {
    return QStringLiteral("update.ini");
}
// The updater lies beside the program.
QString UpdaterPath();

} // namespace ordermgr
