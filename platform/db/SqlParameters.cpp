/*
 * Scans SQL text for quoted spans and comments, and rewrites named parameters as "?" markers. Both
 * the script splitter and the parameter parser use sqlSpanAt() so that neither looks inside quotes
 * or comments.
 */
#include "SqlParameters.h"

namespace db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

} // namespace

// Doubled quotes stay inside the span: for 'it''s' at 0, the pair at 3 and 4 is skipped and *end
// becomes 7.
SqlSpan sqlSpanAt(const QString& sql, int i, int* end) {
    const int n = int(sql.size());
    const QChar c = sql.at(i);
    if (c == '\'' || c == '"') {
        int j = i + 1;
        while (j < n) {
            if (sql.at(j) == c) {
                if (j + 1 < n && sql.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        *end = j + 1;
        return SqlSpan::Quoted;
    }
    // The span stops at the newline, so the newline itself stays outside the comment.
    if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
        const int j = sql.indexOf('\n', i);
        *end = j < 0 ? n : j;
        return SqlSpan::Comment;
    }
    if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
        const int j = sql.indexOf("*/", i + 2);
        *end = j < 0 ? n : j + 2;
        return SqlSpan::Comment;
    }
    return SqlSpan::None;
}

ParsedSql parseNamedParameters(const QString& sql) {
    ParsedSql result;
    const int n = int(sql.size());
    result.text.reserve(n);
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        int end = 0;
        if (sqlSpanAt(sql, i, &end) != SqlSpan::None) {
            result.text += sql.mid(i, end - i);
            i = end;
        } else if (c == ':' && i + 1 < n && isNameChar(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != ':')) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            result.names << sql.mid(i + 1, j - i - 1).toLower();
            result.text += '?';
            i = j;
        } else {
            result.text += c;
            ++i;
        }
    }
    return result;
}

} // namespace db
