#pragma once

#include "ScriptResult.h"

#include <QString>
#include <chrono>

// Evaluation of a JavaScript expression for the expression evaluator's fallback. Each call gets a
// fresh engine with the language's own objects only: no console, no host objects, nothing of the
// program. An evaluation still running when its time limit ends is stopped and fails.
namespace script {

// The time limit of Eval without an explicit one; 2 s unless set. Process-wide, set at start-up.
std::chrono::milliseconds TimeLimit();
void SetTimeLimit(std::chrono::milliseconds limit);

ScriptResult Eval(const QString& expression);
ScriptResult Eval(const QString& expression, std::chrono::milliseconds limit);

} // namespace script
