#pragma once

#include <QString>

// How a failure of the system or of the database engine reads in a box: a Chinese sentence
// that says what failed and on which file or record, then the system's own text on a line of
// its own for the administrator (it stays as the system gave it, often in English).
//
//     failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString())
//       -> 无法写入文件“/home/x/a.txt”。
//          系统信息：Permission denied
namespace errortext {

QString failure(const QString& whatFailed, const QString& systemText);

// The line that introduces the system's own text.
inline const QString SystemTextLabel = QStringLiteral("系统信息：");

} // namespace errortext
