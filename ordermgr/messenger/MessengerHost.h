#pragma once

#include <QString>

#include "ordermgr/core/SystemSettings.h"

namespace ordermgr {

// What the messenger asks of the main window beyond the bus: the two settings of the user's
// personal file that the window mirrors, and the report window for a product link.
class MessengerHost {
public:
    virtual ~MessengerHost() = default;

    // 显示通讯窗口 and 通讯窗口固顶; the setters write the personal file back.
    virtual bool showMessengerSetting() const = 0;
    virtual void setShowMessengerSetting(bool show) = 0;
    virtual bool messengerOnTopSetting() const = 0;
    virtual void setMessengerOnTopSetting(bool onTop) = 0;

    // Whether a report window is showing.
    virtual bool reportWindowShowing() const = 0;
    // The report window of the kind for the product code, maximised and modal.
    virtual void showProductReport(int kind, const QString& code) = 0;

    // The TCP port files come in on (setting 1202), and 传文件后关闭; the setter writes the
    // personal file back.
    virtual int fileTransferPort() const { return SystemSettings().TcpFilePort; }
    virtual bool closeAfterFileSendSetting() const { return true; }
    virtual void setCloseAfterFileSendSetting(bool close) { (void)close; }

    // Whether a text is the logged-in user's login password (asked before the chat logs are shown).
    virtual bool verifyUserPassword(const QString& password) {
        (void)password;
        return false;
    }
};

} // namespace ordermgr
