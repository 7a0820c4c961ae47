/*
 * Implements UserPrompts by handing each request to the ui layer's boxes, error reporter, document
 * opener and launcher, with the prompt tone mapped to a box icon. Busy state is kept as a stack of
 * wait cursors, so nested setBusy calls pair up.
 */
#include "BoxPrompts.h"

#include <QUrl>

#include "Boxes.h"
#include "ErrorReporter.h"
#include "Launcher.h"
#include "NotBuilt.h"
#include "WaitCursor.h"

namespace userprompts {

namespace {

// Question leaves the switch and gets the question icon below, as any unlisted value would.
ui::Icon boxIconOfTone(userprompts::UserPrompts::Tone tone) {
    switch (tone) {
    case userprompts::UserPrompts::Tone::Warning:
        return ui::Icon::Warning;
    case userprompts::UserPrompts::Tone::Error:
        return ui::Icon::Error;
    case userprompts::UserPrompts::Tone::Question:
        break;
    }
    return ui::Icon::Question;
}

} // namespace

BoxPrompts::BoxPrompts() = default;

BoxPrompts::~BoxPrompts() = default;

void BoxPrompts::information(const QString& text, const QString& caption) {
    ui::information(text, caption);
}

void BoxPrompts::warning(const QString& text, const QString& caption) {
    ui::warning(text, caption);
}

void BoxPrompts::error(const QString& text, const QString& caption) {
    ui::error(text, caption);
}

bool BoxPrompts::askYesNo(const QString& text, const QString& caption, Tone tone) {
    return ui::askYesNo(text, caption, boxIconOfTone(tone));
}

bool BoxPrompts::askOkCancel(const QString& text, const QString& caption, Tone tone) {
    return ui::askOkCancel(text, caption, boxIconOfTone(tone));
}

std::optional<QString> BoxPrompts::inputText(const QString& caption, const QString& prompt) {
    // The input box starts empty, and ui::inputText's optional result is returned as it is, so a
    // cancelled box gives nothing.
    return ui::inputText(caption, prompt, QString());
}

bool BoxPrompts::guard(const std::function<void()>& work) {
    // The program's error handler is the current reporter once the main window is up.
    return ui::ErrorReporter::guard(work);
}

void BoxPrompts::setBusy(bool busy) {
    // Each true pushes a new WaitCursor and each false destroys the newest one, so busy state
    // lasts until every BusyWhile has ended. A false with nothing pushed does nothing.
    if (busy)
        busy_.push_back(std::make_unique<ui::WaitCursor>());
    else if (!busy_.empty())
        busy_.pop_back();
}

void BoxPrompts::notBuilt() {
    ui::notBuilt();
}

void BoxPrompts::openFile(const QString& path) {
    // openFile leaves a failure to the ui opener to report, while tryOpenFile asks ui::openFile to
    // return false and tell no one.
    ui::openDocument(QUrl::fromLocalFile(path));
}

bool BoxPrompts::tryOpenFile(const QString& path) {
    return ui::openFile(path, ui::OpenFailure::LeftToCaller);
}

bool BoxPrompts::startProgram(const QString& program) {
    return ui::startProgram(program);
}

QString BoxPrompts::programPath(const QString& program) {
    return ui::programPath(program);
}

} // namespace userprompts
