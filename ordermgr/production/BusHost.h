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
    // The window the administrator's boxes are shown over; null for the active window.
    virtual QWidget* mainWindow() const { return nullptr; }
};

} // namespace ordermgr
