// 订单流程管理 (the order program): the handler of the errors that reach the message loop.
#pragma once

#include <QString>
#include <exception>

#include "ErrorReporter.h"
#include "ordermgr/common/ErrorTexts.h"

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

} // namespace ordermgr
