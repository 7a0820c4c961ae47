#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement text with its named parameters (":kh1", ":hk12") turned into positional markers.
struct ParsedSql {
    QString text;      // the SQL with every ":name" replaced by "?"
    QStringList names; // parameter names by position, lower-cased; a name may repeat
};

// What starts at a position of an SQL text: a quoted text or identifier ('..', "..", doubled quotes
// inside), a comment (-- to the line end, /* .. */), or neither. For the first two, *end is the
// position after it (past the text's end when it is not closed).
enum class SqlSpan { None, Quoted, Comment };
SqlSpan sqlSpanAt(const QString& sql, int i, int* end);

// Quotes, double-quoted identifiers and comments are left alone; "::" is no parameter.
ParsedSql parseNamedParameters(const QString& sql);

} // namespace db
