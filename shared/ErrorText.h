#pragma once

#include <QString>
#include <exception>

#include "FailureText.h"

namespace db {
class Error;
}

// The text an error box shows for an error that reached a program's error handler: a database
// error says in Chinese what failed and on which table (the engine's text and the statement go to
// the log); a row another
// workstation holds is one sentence naming the record (the engine's text and the statement go
// to the log); a refused number its own message; otherwise what the exception says.
namespace errortext {

QString messageOf(const std::exception& error);

// "新增记录失败（表 cpzl）。" and LoggedDetails on the next line; the sentence follows the error's
// kind (duplicate key, lock conflict, lost connection, refused login, over-long text) or else
// the kind of the statement that failed. The engine's message and the statement are logged.
QString databaseFailure(const db::Error& error);

// The line after a database failure's sentence.
inline const QString LoggedDetails = QStringLiteral("详细信息已写入程序日志。");

// "另一个工作站正在修改客户 C001，…": a command that gave up on a record another workstation kept
// through every try; nothing of it was written. An empty record reads as "所需的记录".
QString recordBusy(const QString& record);

// The record a statement that met another workstation's lock was at, in the user's words:
// "客户 C001" for "update customertable … where cstid = :key" with C001 bound to key; the table's
// name where it has no name of its own.
QString lockedRecord(const db::Error& error);

} // namespace errortext
