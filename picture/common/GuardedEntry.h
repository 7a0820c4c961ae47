#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include "picture/common/ErrorHandler.h"

namespace picture {

// A menu entry named for the census whose routine, a member of the object that owns the menu,
// runs under the program's error handler.
template <typename Owner>
QAction* addGuardedEntry(QMenu* menu, const QString& caption, const char* objectName, Owner* owner,
                         void (Owner::*routine)()) {
    QAction* made = menu->addAction(caption);
    made->setObjectName(QString::fromLatin1(objectName));
    QObject::connect(made, &QAction::triggered, owner,
                     [owner, routine] { ErrorHandler::guard([&] { (owner->*routine)(); }); });
    return made;
}

} // namespace picture
