#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace picture {

// Loads a module "x.so" of the programs' folder (an office folder named by OMRANE_HOME first, as
// programs are found), resolves one entry by name, calls it and unloads the module again, also
// when the call raises: the error is kept, the module unloaded, and the error raised again.
class ModuleLibrary {
public:
    enum class Outcome { Called, NotLoadable, EntryMissing };

    // The absolute path of the module file.
    static QString modulePath(const QString& file);

    // Looks up the entry and hands its address to call. NotLoadable: no such file, or it does
    // not load; EntryMissing: the module was loaded and unloaded again without a call.
    static Outcome run(const QString& file, const char* entry,
                       const std::function<void(void* address)>& call);
};

} // namespace picture
