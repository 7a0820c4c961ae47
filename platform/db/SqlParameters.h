#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement text with its named parameters (":kh1", ":hk12") turned into positional markers.
struct ParsedSql {
    QString text;      // the SQL with every ":name" replaced by "?"
    QStringList names; // parameter names by position, lower-cased; a name may repeat
};

// Quotes, double-quoted identifiers and comments are left alone; "::" is no parameter.
ParsedSql parseNamedParameters(const QString& sql);

} // namespace db
