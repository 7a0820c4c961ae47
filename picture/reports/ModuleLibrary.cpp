/*
 * Runs one named entry of a module for a single call: it checks the path, loads, resolves, calls
 * and unloads, in that order. The returned outcome tells which step stopped it.
 */
#include "picture/reports/ModuleLibrary.h"

#include <QFileInfo>
#include <QLibrary>
#include <exception>

#include "Launcher.h"

namespace picture {

QString ModuleLibrary::modulePath(const QString& file) {
    return ui::programPath(file);
}

ModuleLibrary::Outcome ModuleLibrary::run(const QString& file, const char* entry,
                                          const std::function<void(void* address)>& call) {
    const QString path = modulePath(file);
    // Only a file given by its absolute path: the system's library search is not asked.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
        return Outcome::NotLoadable;
    QLibrary library(path);
    if (!library.load())
        return Outcome::NotLoadable;
    QFunctionPointer address = library.resolve(entry);
    if (!address) {
        // Unloads before returning, so a module without the entry does not stay loaded.
        library.unload();
        return Outcome::EntryMissing;
    }
    // The error is held only so the unload can come first; it is then raised again unchanged for
    // the caller.
    std::exception_ptr failure;
    try {
        call(reinterpret_cast<void*>(address));
    } catch (...) {
        failure = std::current_exception();
    }
    library.unload();
    if (failure)
        std::rethrow_exception(failure);
    return Outcome::Called;
}

} // namespace picture
