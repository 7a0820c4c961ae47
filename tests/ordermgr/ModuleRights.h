#pragma once

#include <QStringList>

#include "ordermgr/core/UserRights.h"

// The exchange text of a user's rights on the one module alone: the module in the list of every
// right named, no other module anywhere.
inline QString moduleRightsText(const QString& module, const QStringList& rights) {
    QString text;
    for (const QString& right : ordermgr::UserRights::rightNames())
        text += (rights.contains(right) ? module + ';' : QString()) + "!!";
    return text;
}
