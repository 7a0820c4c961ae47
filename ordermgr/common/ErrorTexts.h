// 订单流程管理 (the order program): the texts of the errors the program answers itself.
#pragma once

#include <QString>

namespace ordermgr {

inline const QString ConnectionLostText =
    QStringLiteral("与服务器的连接意外中断，请检查网络。程序终止运行。");
inline const QString ConnectionLostCaption = QStringLiteral("网络连接中断");
inline const QString DuplicateKeyText = QStringLiteral("该编号已存在，请检查后再试。");
inline const QString TextTooLongText =
    QStringLiteral("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符 ");

} // namespace ordermgr
