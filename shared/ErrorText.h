#pragma once

#include <QString>
#include <exception>

#include "FailureText.h"

namespace db {
class Error;
}

// The text an error box shows for an error that reached a program's error handler: a database
// error says in Chinese what failed and on which table, then the engine's text; a refused
// number its own message; otherwise what the exception says.
namespace errortext {

QString messageOf(const std::exception& error);

// "新增记录失败（表 cpzl）。" and the engine's message after it; the sentence follows the error's
// kind (duplicate key, lock conflict, lost connection, refused login, over-long text) or else
// the kind of the statement that failed.
QString databaseFailure(const db::Error& error);

} // namespace errortext
