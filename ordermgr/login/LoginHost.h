// 登陆 (the login window): what it asks of the program around it.
#pragma once

#include <QString>
#include <functional>

namespace ordermgr {

class OrderDataModule;

// What the login window asks of the program around it: the data module, and the steps after
// the version gate that build the running program. The one assembly (app/OrderProgram) is it.
class LoginHost {
public:
    // Shows a step of the login in the login window: progress 0 .. 100 and the status text.
    using StepReport = std::function<void(int progress, const QString& status)>;

    virtual ~LoginHost() = default;

    // The data module, made at the first attempt and given AppFolder.
    virtual OrderDataModule& dataModule() = 0;
    // Once the attempt passed the version gate: the main window (made at the first login), the
    // user's personal settings, the messenger and its registration on the bus, the online
    // broadcast, and the main window shown. False when the program must end; the reason has been
    // shown then.
    virtual bool enterProgram(const StepReport& step) = 0;
    // The version gate asks for a newer program.
    virtual void startOnlineUpgrade() = 0;
};

} // namespace ordermgr
