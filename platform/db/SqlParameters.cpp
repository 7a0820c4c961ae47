#include "SqlParameters.h"

namespace db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

} // namespace

ParsedSql parseNamedParameters(const QString& sql) {
    ParsedSql result;
    const int n = int(sql.size());
    result.text.reserve(n);
    for (int i = 0; i < n;) {
        QChar c = sql.at(i);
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
            result.text += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            int j = sql.indexOf('\n', i);
            if (j < 0)
                j = n;
            result.text += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            int j = sql.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            result.text += sql.mid(i, j - i);
            i = j;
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
