// 登陆 (the login window): what it asks of the program around it.
#pragma once

#include <QString>
#include <functional>

namespace ordermgr {

class OrderDataModule;
class UserRights;

// What the login window asks of the program around it: the data module, and the steps after
// the version gate that build the running program. The one assembly (app/OrderProgram) is it.
class LoginHost {
public:
    // Shows a step of the login in the login window: progress 0 .. 100 and the status text.
    using StepReport = std::function<void(int progress, const QString& status)>;

    virtual ~LoginHost() = default;

    // The data module, made at the first attempt and given AppFolder.
    virtual OrderDataModule& dataModule() = 0;
    // While the password of a known user is being checked: what enterProgram would make at the
    // first login, made now and kept hidden (the main window with the start page the user's
    // rights give, the messenger window). Nothing is shown, written, registered or announced.
    virtual void prepareProgram(const QString& user, const UserRights& rights) = 0;
    // The attempt ended before enterProgram: what prepareProgram made goes again.
    virtual void discardPreparedProgram() = 0;
    // Once the attempt passed the version gate: the main window (made at the first login), the
    // user's personal settings, the messenger and its registration on the bus, the online
    // broadcast, and the main window shown. False when the program must end; the reason has been
    // shown then.
    virtual bool enterProgram(const StepReport& step) = 0;
    // The version gate asks for a newer program.
    virtual void startOnlineUpgrade() = 0;
};

} // namespace ordermgr
