#pragma once

#include <QString>

class QWidget;

namespace ordermgr {

// What the bus asks of the main window and the data module: the module shown (FCurrentModule),
// the logged-in user and its rights.
class BusHost {
public:
    virtual ~BusHost() = default;

    virtual int currentModule() const = 0;
    virtual QString currentUserId() const = 0;
    virtual bool hasRight(const QString& module, const QString& right) const = 0;
    // Whether the logged-in user's own row was really deleted (2142) or had its password or
    // rights changed (2141) since the login, so that a stale or repeated notice does not end the
    // session.
    virtual bool ownUserChanged(int code) const {
        (void)code;
        return true;
    }
    // The window the administrator's boxes are shown over; null for the active window.
    virtual QWidget* mainWindow() const { return nullptr; }
};

} // namespace ordermgr
