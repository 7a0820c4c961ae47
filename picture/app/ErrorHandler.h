#pragma once

#include <QString>
#include <exception>
#include <functional>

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
};

// The handler of every error that reaches the application (ApplicationEvents1Exception). Database
// errors are told apart by their status codes: a duplicate key and an over-long text get the
// program's own texts, and a lost connection asks whether to end the program or to reconnect.
class ErrorHandler {
public:
    explicit ErrorHandler(ErrorHost* host = nullptr);
    ~ErrorHandler();
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // The handler the application reports to; the one constructed last that still lives.
    static ErrorHandler* current();

    // How the program ends after "OK" to the lost-connection question: at once, without the exit
    // question and without writing cols1.dat. Tests replace it.
    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    void handle(const std::exception& error);
    // For a catch (...): reports the exception in flight.
    void handleCurrent();

    // Runs the work and reports what it throws; true when it ran through.
    template <typename Work> static bool guard(Work&& work) {
        try {
            work();
            return true;
        } catch (...) {
            report(std::current_exception());
            return false;
        }
    }
    // Hands the exception to the current handler, or shows it in a plain error box when none is set.
    static void report(std::exception_ptr error);

private:
    void connectionLost();

    ErrorHost* host_;
    std::function<void()> terminate_;
    ErrorHandler* previous_;
};

inline const QString DuplicateKeyText = QStringLiteral("更新数据出错，请检查编号是否重复。");
inline const QString ConnectionLostText =
    QStringLiteral("与服务器的连接被断开，请检查网络。选择“OK”退出程序，选择“Cancel”再次尝试连接。");
inline const QString TextTooLongText =
    QStringLiteral("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ");

} // namespace picture
