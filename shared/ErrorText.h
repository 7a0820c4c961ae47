#pragma once

#include <QString>
#include <exception>

// The text an error box shows for an error that reached a program's error handler: a database
// error's and a refused number's own message, otherwise what the exception says.
namespace errortext {

QString messageOf(const std::exception& error);

} // namespace errortext
