/*
 * Keeps a stack of reporters through a file-level pointer: each new reporter remembers the current
 * one and takes its place, and its destructor restores the previous one only while it is still
 * current. report() rethrows the stored exception to learn its type, sending a std::exception to
 * the current reporter's handle(), which tries answer() before showing the error box.
 */
#include "ErrorReporter.h"

#include "Boxes.h"

#include <QApplication>

namespace ui {

namespace {

ErrorReporter* currentReporter = nullptr;

} // namespace

ErrorReporter::ErrorReporter(TextOf textOf, std::function<void()> terminate)
    : textOf_(std::move(textOf)), terminate_(std::move(terminate)), previous_(currentReporter) {
    currentReporter = this;
}

ErrorReporter::~ErrorReporter() {
    if (currentReporter == this)
        currentReporter = previous_;
}

ErrorReporter* ErrorReporter::current() {
    return currentReporter;
}

void ErrorReporter::handle(const std::exception& error) {
    // restoreOverrideCursor removes one level of the override stack, so it is repeated until none
    // is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!answer(error))
        ui::error(textOf_(error));
}

void ErrorReporter::report(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (currentReporter)
            currentReporter->handle(e);
        else
            ui::error(QString::fromUtf8(e.what()));
    } catch (...) {
        ui::error(UnknownErrorText);
    }
}

} // namespace ui
