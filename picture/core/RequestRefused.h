// The refusal of a request before it reaches the database.
#pragma once

#include <QString>
#include <stdexcept>

namespace picture {

// A request refused before it reaches the database; the message is the user's.
class RequestRefused : public std::runtime_error {
public:
    explicit RequestRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Data the user's rights do not show is refused as if it did not exist.
[[noreturn]] inline void refuseHiddenData() {
    throw RequestRefused(QStringLiteral("数据不存在。"));
}

// The refusal of a picture delete on a record locked as stored, whichever workstation locked it.
inline QString lockedPictureText(const QString& record) {
    return QStringLiteral("当前资料已经被锁定或者图片不存在（%1 已被锁定，图片没有删除）。").arg(record);
}

} // namespace picture
