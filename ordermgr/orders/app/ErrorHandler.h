#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace ordermgr {

class TDataModule7;

// The handler of every error that reaches the message loop (ApplicationEvents1Exception). Database
// errors are told apart by their status codes: a lost connection ends the program after its
// message, a duplicate key and an over-long text get the program's own texts, anything else is
// shown as it stands.
class ErrorHandler {
public:
    // data: the data module whose main connection a lost connection drops; may be null.
    explicit ErrorHandler(TDataModule7* data = nullptr);
    ~ErrorHandler();
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // The handler the application reports to: the one constructed last that still lives.
    static ErrorHandler* current();

    // How the program ends after a lost connection: at once, exit code 0, nothing saved. Tests
    // replace it.
    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    void ApplicationEvents1Exception(const std::exception& error);

    // Hands the exception to the current handler, or shows it in a plain error box without one.
    static void report(std::exception_ptr error);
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

private:
    TDataModule7* data_;
    std::function<void()> terminate_;
    ErrorHandler* previous_;
};

inline const QString ConnectionLostText =
    QStringLiteral("与服务器的连接意外中断，请检查网络。程序终止运行。");
inline const QString ConnectionLostCaption = QStringLiteral("网络连接中断");
inline const QString DuplicateKeyText = QStringLiteral("该编号已存在，请检查后再试。");
inline const QString TextTooLongText =
    QStringLiteral("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ");

} // namespace ordermgr
