#include <cstring>

#include "ProgramModule.h"
#include "ScriptResult.h"

// A fuzzer is one program with the sources of the modules it needs compiled in, so a module's
// entry is the fuzzer's own function.
extern "C" void omrane_script_evaluate(const QString& expression, long long limitMs,
                                       script::ScriptResult* out);

namespace programmodule {

QString folder() {
    return QString();
}

void* entry(const QString& file, const char* name, QString* error) {
    if (std::strcmp(name, "omrane_script_evaluate") == 0)
        return reinterpret_cast<void*>(&omrane_script_evaluate);
    if (error)
        *error = QStringLiteral("%1 has no entry %2 in this fuzzer").arg(file, QString::fromLatin1(name));
    return nullptr;
}

} // namespace programmodule
