#include "ScriptResult.h"

#include <QJSEngine>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace script {

namespace {

// Stops the engine from another thread once the limit has passed; the engine's interrupt flag is
// the only thread-safe way into a running evaluation.
class Watchdog {
public:
    Watchdog(QJSEngine& engine, std::chrono::milliseconds limit)
        : thread_([this, &engine, limit] {
              std::unique_lock lock(mutex_);
              if (!finishedSignal_.wait_for(lock, limit, [this] { return finished_; })) {
                  fired_ = true;
                  engine.setInterrupted(true);
              }
          }) {}

    ~Watchdog() { stop(); }

    // Returns whether the limit had passed before the evaluation finished.
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        finishedSignal_.notify_one();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable finishedSignal_;
    bool finished_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

ScriptResult resultOf(const QJSValue& value) {
    ScriptResult result;
    if (value.isError()) {
        result.type = ScriptResult::Type::Error;
        result.text = value.toString();
    } else if (value.isNumber()) {
        result.type = ScriptResult::Type::Number;
        result.number = value.toNumber();
    } else if (value.isString()) {
        result.type = ScriptResult::Type::Text;
        result.text = value.toString();
    } else if (value.isBool()) {
        result.type = ScriptResult::Type::Boolean;
        result.boolean = value.toBool();
    } else if (value.isUndefined() || value.isNull()) {
        result.type = ScriptResult::Type::Nothing;
    } else {
        result.type = ScriptResult::Type::Other;
        result.text = value.toString();
    }
    return result;
}

ScriptResult evaluate(const QString& expression, std::chrono::milliseconds limit) {
    // No installExtensions(): the global object holds the language's built-ins and nothing else.
    QJSEngine engine;
    ScriptResult result;
    {
        Watchdog watchdog(engine, limit);
        QJSValue value = engine.evaluate(expression);
        if (watchdog.stop()) {
            result.type = ScriptResult::Type::Error;
            result.text = QString("script evaluation of '%1' did not finish within %2 ms")
                              .arg(expression)
                              .arg(limit.count());
            return result;
        }
        result = resultOf(value);
    }
    return result;
}

} // namespace

} // namespace script

// The module's entry, which script::Eval calls: the expression evaluated in a fresh engine and
// stopped after the limit (more than 0).
extern "C" Q_DECL_EXPORT void omrane_script_evaluate(const QString& expression, long long limitMs,
                                                     script::ScriptResult* out) {
    *out = script::evaluate(expression, std::chrono::milliseconds(limitMs));
}
