#pragma once

#include <QString>

namespace db {

// The embedded engine reads its configuration from the root folder named by the FIREBIRD
// environment variable. Unless one is named already, we prepare a root of our own (shared
// server mode, so several programs of a workstation open the same database files at once) and
// point FIREBIRD at it before the client library is first used.
class EmbeddedEngine {
public:
    // Idempotent; called by every attachment before it reaches the client library.
    static void prepare();
    // The root in use (after prepare()).
    static QString root();
};

} // namespace db
