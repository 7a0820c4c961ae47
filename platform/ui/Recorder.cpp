/*
 * Installed recorders form a stack. Construction makes a recorder current and keeps the previous
 * one, and destruction makes that one current again.
 */
#include "Recorder.h"

namespace ui {

namespace {
Recorder* installedRecorder = nullptr;
}

Recorder::Recorder() : previous_(installedRecorder) {
    installedRecorder = this;
}

Recorder::~Recorder() {
    installedRecorder = previous_;
}

Recorder* Recorder::current() {
    return installedRecorder;
}

bool Recorder::recordProgram(const QString& path, const QStringList& arguments) {
    programs_.append(ProgramStart{path, arguments});
    return succeed_;
}

bool Recorder::recordDocument(const QUrl& url) {
    documents_.append(url);
    return succeed_;
}

} // namespace ui
