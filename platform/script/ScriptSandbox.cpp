/*
 * Keeps the process-wide default time limit and hands each evaluation to the engine module, which
 * is loaded only when an expression first needs one. A limit of zero or less, or a module that
 * cannot be loaded, comes back as an error result.
 */
#include "ScriptSandbox.h"

#include <atomic>

#include "ProgramModule.h"

namespace script {

namespace {

// Atomic, so the limit may be set and read from different threads; 2000 ms until SetTimeLimit is
// called.
std::atomic<long long> timeLimitMs{2000};

using EvaluateEntry = void (*)(const QString& expression, long long limitMs, ScriptResult* out);

ScriptResult failure(const QString& text) {
    ScriptResult failed;
    failed.type = ScriptResult::Type::Error;
    failed.text = text;
    return failed;
}

} // namespace

std::chrono::milliseconds TimeLimit() {
    return std::chrono::milliseconds(timeLimitMs.load());
}

void SetTimeLimit(std::chrono::milliseconds limit) {
    timeLimitMs = limit.count();
}

ScriptResult Eval(const QString& expression) {
    return Eval(expression, TimeLimit());
}

ScriptResult Eval(const QString& expression, std::chrono::milliseconds limit) {
    // A zero or negative limit fails before the module is loaded.
    if (limit.count() <= 0)
        return failure(QString("script evaluation of '%1' had no time left").arg(expression));
    // The engine and its libraries are loaded by the first expression that needs them: most
    // sessions evaluate none.
    QString error;
    // The entry is looked up by name in the module; a null entry comes with a message in error.
    const auto evaluate = reinterpret_cast<EvaluateEntry>(
        programmodule::entry(QStringLiteral(OMRANE_SCRIPT_ENGINE_MODULE), "omrane_script_evaluate", &error));
    if (!evaluate)
        return failure(QString("script evaluation of '%1' is not possible: %2").arg(expression, error));
    ScriptResult result;
    evaluate(expression, limit.count(), &result);
    return result;
}

} // namespace script
