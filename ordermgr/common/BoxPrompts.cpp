/*
 * Passes the prompts, file and program openings, text input and error guarding asked of BoxPrompts
 * straight to the ui boxes and to ErrorHandler::guard. The tone of a question becomes the icon of
 * its box. The busy state is a stack of wait cursors that nests.
 */
#include "ordermgr/common/BoxPrompts.h"

#include <QUrl>

#include "Boxes.h"
#include "Launcher.h"
#include "NotBuilt.h"
#include "WaitCursor.h"
#include "ordermgr/common/ErrorHandler.h"

namespace ordermgr {

void BoxPrompts::information(const QString& text, const QString& caption) {
    ui::information(text, caption);
}

void BoxPrompts::warning(const QString& text, const QString& caption) {
    ui::warning(text, caption);
}

void BoxPrompts::error(const QString& text, const QString& caption) {
    ui::error(text, caption);
}

namespace {

// Warning and Error have icons of their own; Question, and any tone not listed, falls through to
// the question icon.
ui::Icon iconOf(userprompts::UserPrompts::Tone tone) {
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

bool BoxPrompts::askYesNo(const QString& text, const QString& caption, Tone tone) {
    return ui::askYesNo(text, caption, iconOf(tone));
}

bool BoxPrompts::askOkCancel(const QString& text, const QString& caption, Tone tone) {
    return ui::askOkCancel(text, caption, iconOf(tone));
}

void BoxPrompts::notBuilt() {
    ui::notBuilt();
}

void BoxPrompts::openFile(const QString& path) {
    ui::openDocument(QUrl::fromLocalFile(path));
}

// Unlike openFile, a failure here is left for the caller to report, through the returned flag.
bool BoxPrompts::tryOpenFile(const QString& path) {
    return ui::openFile(path, ui::OpenFailure::LeftToCaller);
}

bool BoxPrompts::startProgram(const QString& program) {
    return ui::startProgram(program);
}

QString BoxPrompts::programPath(const QString& program) {
    return ui::programPath(program);
}

// The input box starts with an empty text.
std::optional<QString> BoxPrompts::inputText(const QString& caption, const QString& prompt) {
    return ui::inputText(caption, prompt, QString());
}

bool BoxPrompts::guard(const std::function<void()>& work) {
    return ErrorHandler::guard(work);
}

// The constructor and destructor are defined here, where ui::WaitCursor is complete, so that busy_
// can delete its entries.
BoxPrompts::BoxPrompts() = default;

BoxPrompts::~BoxPrompts() = default;

// Each true pushes one wait cursor and each false drops the newest, so nested busy spans pair up.
// A false with none left does nothing, and any cursors still held go with the object.
void BoxPrompts::setBusy(bool busy) {
    if (busy)
        busy_.push_back(std::make_unique<ui::WaitCursor>());
    else if (!busy_.empty())
        busy_.pop_back();
}

} // namespace ordermgr
