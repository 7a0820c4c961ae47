#pragma once

#include <QString>

namespace catsummary {

// Every text of the module is made on the heap: the module is unloaded after each call, and a
// text whose characters lay in its file (QStringLiteral) would point nowhere if the program kept
// it (a box the program's ui seam recorded, a cached font name).
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace catsummary
