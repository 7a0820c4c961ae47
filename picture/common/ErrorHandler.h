#pragma once

#include <QString>
#include <exception>

#include "ErrorReporter.h"

namespace picture {

// What the error handler needs of the main window and the data module.
class ErrorHost {
public:
    virtual ~ErrorHost() = default;
    // Enables the toolbar buttons "保存" and "删除" when a command left them disabled.
    virtual void restoreCommandButtons() = 0;
    virtual void setServerConnected(bool connected) = 0;
    // Drops both connections and their transactions at once, without waiting for the server.
    virtual void abandonConnections() = 0;
    // Opens both connections again with the same settings and starts both transactions, so that
    // the data module's statements and lists work on them; throws when that fails.
    virtual void connectDatabases() = 0;
    // False once the user has closed the main connection (断开连接) and not opened it again.
    virtual bool mainDatabaseOpen() const { return true; }
    // The workstation is in standby: it connects again by itself once the user is active.
    virtual bool inStandby() const { return false; }
};

// The catalogue program's answer to the errors that reach the application
// (ApplicationEvents1Exception). Database errors are told apart by their status codes: a duplicate
// key and an over-long text get the program's own texts, and a lost connection asks whether to end
// the program (at once, without the exit question and without writing cols1.dat) or to reconnect.
// While the user has the main connection closed, any failure is said as that, with the way back.
class ErrorHandler : public ui::ErrorReporter {
public:
    explicit ErrorHandler(ErrorHost* host = nullptr);

protected:
    bool answer(const std::exception& error) override;

private:
    void connectionLost();

    ErrorHost* host_;
};

inline const QString DuplicateKeyText = QStringLiteral("更新数据出错，请检查编号是否重复。");
inline const QString ConnectionLostText =
    QStringLiteral("与服务器的连接被断开，请检查网络。选择“OK”退出程序，选择“Cancel”再次尝试连接。");
inline const QString DisconnectedText =
    QStringLiteral("程序已断开与数据库的连接。请从菜单“扩展功能”选择“连接数据库(L)”重新连接。");
inline const QString StandbyReconnectingText = QStringLiteral("程序待机后正在重新连接服务器，请稍候再试。");
inline const QString TextTooLongText =
    QStringLiteral("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ");

} // namespace picture
