#pragma once

#include <QString>
#include <exception>

#include "ErrorReporter.h"

namespace ordermgr {

class OrderDataModule;

// The order program's answer to the errors that reach the message loop
// (ApplicationEvents1Exception). Database errors are told apart by their status codes: a lost
// connection ends the program after its message (at once, exit code 0, nothing saved), a duplicate
// key and an over-long text get the program's own texts, anything else is shown as it stands.
class ErrorHandler : public ui::ErrorReporter {
public:
    // data: the data module whose main connection a lost connection drops; may be null.
    explicit ErrorHandler(OrderDataModule* data = nullptr);

protected:
    bool answer(const std::exception& error) override;

private:
    OrderDataModule* data_;
};

inline const QString ConnectionLostText =
    QStringLiteral("与服务器的连接意外中断，请检查网络。程序终止运行。");
inline const QString ConnectionLostCaption = QStringLiteral("网络连接中断");
inline const QString DuplicateKeyText = QStringLiteral("该编号已存在，请检查后再试。");
inline const QString TextTooLongText =
    QStringLiteral("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ");

} // namespace ordermgr
