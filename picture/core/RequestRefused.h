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

// The refusal of a new record whose code another record holds (stored before, or by another
// workstation since the form was filled in).
inline QString takenCodeText(const QString& record) {
    return QStringLiteral("%1 已经存在，请检查编号是否重复。本次保存没有写入任何数据。").arg(record);
}

} // namespace picture
