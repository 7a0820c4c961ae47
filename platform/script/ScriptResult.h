#pragma once

#include <QString>

namespace script {

// What an evaluation gave: a number, a text, a truth value, nothing (undefined or null), some
// other value (an object, an array, a function: only its text form is kept), or an error whose
// message is in `text`.
struct ScriptResult {
    enum class Type { Number, Text, Boolean, Nothing, Other, Error };

    Type type = Type::Nothing;
    double number = 0;
    bool boolean = false;
    QString text;

    bool failed() const { return type == Type::Error; }
};

} // namespace script
