#include "Recorder.h"

namespace ui {

namespace {
Recorder* installed = nullptr;
}

Recorder::Recorder() : previous_(installed) {
    installed = this;
}

Recorder::~Recorder() {
    installed = previous_;
}

Recorder* Recorder::current() {
    return installed;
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
