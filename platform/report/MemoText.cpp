/*
 * Splits memo text into literal and expression segments in one left-to-right scan. pending
 * collects literal characters, and flush() turns them into one segment when an expression starts
 * or the text ends, so empty literals are never stored.
 */
#include "MemoText.h"

namespace report {

MemoText MemoText::parse(const QString& text, const QString& open, const QString& close) {
    MemoText result;
    // Without both delimiters nothing can be bracketed, so the whole text is one literal.
    if (open.isEmpty() || close.isEmpty())
        return literal(text);
    QString pending;
    auto flush = [&]() {
        if (!pending.isEmpty())
            result.segments_.append({false, pending, {}});
        pending.clear();
    };
    int i = 0;
    const int size = int(text.size());
    while (i < size) {
        if (!QStringView(text).mid(i).startsWith(open)) {
            pending += text.at(i++);
            continue;
        }
        // Find the matching close delimiter.
        int depth = 1;
        int j = i + int(open.size());
        // Inside a single or double quote no delimiter counts until the same quote character
        // closes it.
        QChar quote;
        int end = -1;
        while (j < size) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                ++j;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                ++j;
                continue;
            }
            // When both delimiters are equal this branch is skipped and the open check below ends
            // the expression, since nesting cannot be told apart. For example, "|a|" with "|" as
            // both delimiters gives the expression "a".
            if (QStringView(text).mid(j).startsWith(close) && open != close) {
                // For "[a[1]b]", the inner ] lowers the depth from 2 to 1, and the outer ] reaches
                // 0 and ends the expression with source "a[1]b".
                if (--depth == 0) {
                    end = j;
                    break;
                }
                j += int(close.size());
                continue;
            }
            if (QStringView(text).mid(j).startsWith(open)) {
                if (open == close) {
                    end = j;
                    break;
                }
                ++depth;
                j += int(open.size());
                continue;
            }
            ++j;
        }
        // With no matching close, the rest of the text from the opening delimiter on stays
        // literal.
        if (end < 0) {
            pending += text.mid(i);
            break;
        }
        flush();
        const QString source = text.mid(i + open.size(), end - i - open.size());
        result.segments_.append({true, source, Expression::parse(source)});
        i = end + int(close.size());
    }
    flush();
    return result;
}

MemoText MemoText::literal(const QString& text) {
    MemoText result;
    if (!text.isEmpty())
        result.segments_.append({false, text, {}});
    return result;
}

bool MemoText::hasExpressions() const {
    for (const auto& segment : segments_)
        if (segment.isExpression)
            return true;
    return false;
}

bool MemoText::usesTotalPages() const {
    for (const auto& segment : segments_)
        if (segment.isExpression && segment.expression.usesTotalPages())
            return true;
    return false;
}

} // namespace report
