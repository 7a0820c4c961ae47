#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace ui {

// The handler of every error that reaches a program's message loop. The one constructed last that
// still lives gets what ReportingApplication and guard() catch. A program derives its own: it
// answers the errors it knows (its own texts, what a lost connection does), and any other error
// is shown in an error box with the text the program's text routine gives for it.
class ErrorReporter {
public:
    using TextOf = std::function<QString(const std::exception&)>;

    // terminate: how the program ends when its answer ends it (at once; tests replace it).
    ErrorReporter(TextOf textOf, std::function<void()> terminate);
    virtual ~ErrorReporter();
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    static ErrorReporter* current();

    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    // Takes the hourglass away, then answers the error.
    void handle(const std::exception& error);

    // Hands the exception to the current reporter; without one it is shown in a plain error box
    // with what the exception says.
    static void report(std::exception_ptr error);
    // Runs the work and reports what it throws; true when it ran through.
    template <typename Work> static bool guard(Work&& work) {
        try {
            work();
            return true;
        } catch (...) {
            report(std::current_exception());
            return false;
        }
    }

protected:
    // The program's answer to an error it knows; false leaves the error to the error box.
    virtual bool answer(const std::exception& error) = 0;
    void terminate() const { terminate_(); }

private:
    TextOf textOf_;
    std::function<void()> terminate_;
    ErrorReporter* previous_;
};

// What an error box says of an exception that is no std::exception.
inline const QString UnknownErrorText = QStringLiteral("未知错误。");

} // namespace ui
