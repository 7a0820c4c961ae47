#pragma once

#include <QString>

namespace dbmigrate {

// A table or column name as the server gave it, written as a quoted identifier, so that a name
// read from a database is only ever a name in the statements built from it.
inline QString quotedIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace dbmigrate
