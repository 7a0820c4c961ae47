/*
 * Parses a typed bulk-change text into one of the Reading alternatives. It also supplies the text
 * work the editor applies to cells: arithmetic on numbers, numbered fill texts, and set-code cells
 * whose prices sit in parenthesised groups. A group runs from "(" to the next ")". An unclosed "("
 * is copied with the rest of the cell by truncateSetCodes and appendSetPrices, kept as a plain
 * character by removeSetPrices and applySetPrice, and ends the scan in setPrices. number delegates
 * to fieldnumbers::parseNumber, so every numeric test here follows that parser.
 */
#include "ordermgr/editor/BulkChangeText.h"

#include <algorithm>
#include <cmath>

#include "DisplayFormat.h"
#include "FieldNumbers.h"

namespace ordermgr::bulkchange {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number after the first mark ("/", "@", "^"): a run of digits and "-"; a lone "-" is -1.
// The mark and its number leave the text; an absent mark or no number gives the default.
qint64 takeMarked(QString& text, QChar mark, qint64 fallback) {
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return fallback;
    qsizetype end = at + 1;
    while (end < text.size() && (isDigit(text.at(end)) || text.at(end) == u'-'))
        ++end;
    const QString digits = text.mid(at + 1, end - at - 1);
    text.remove(at, end - at);
    if (digits == QStringLiteral("-"))
        return -1;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : fallback;
}

// The closing parenthesis of a group opened at open, or -1 when it is not closed.
qsizetype groupEnd(const QString& cell, qsizetype open) {
    return cell.indexOf(u')', open + 1);
}

QString price(double value) {
    return displayformat::formatNumber(value, QStringLiteral("0.00"));
}

} // namespace

QString NumberedFill::text(qint64 counter) const {
    // The width is clamped to 0..MaxWidth, so a width of -1 means no padding. rightJustified never
    // cuts, so 12345 at width 3 stays "12345".
    return prefix + QString::number(counter).rightJustified(std::clamp(width, 0, MaxWidth), u'0') + suffix;
}

Reading read(const QString& text) {
    // Only texts of 2 to 18 characters can be a truncation, a fill or an ignored "$" text;
    // anything longer is read as an operation.
    const bool shortText = text.size() >= 2 && text.size() <= 18;
    if (shortText && text.at(0) == u'$' && (text.at(1) == u'X' || text.at(1) == u'x')) {
        Truncate truncate;
        QString rest = text.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        // Example: "$X/5" cuts codes to 5 characters. "$X" or "$X/" keeps the default 8, since an
        // empty digit run fails toInt.
        if (slash >= 0) {
            qsizetype end = slash + 1;
            while (end < rest.size() && isDigit(rest.at(end)))
                ++end;
            bool ok = false;
            const int length = rest.mid(slash + 1, end - slash - 1).toInt(&ok);
            if (ok)
                truncate.length = length;
        }
        return truncate;
    }
    // Example "A/10@2^4:x": the marks leave "A:x", giving start 10, step 2, width 4, prefix "A"
    // and suffix "x", so counter 10 becomes "A0010x".
    if (shortText && text.at(0) != u'$' && text.contains(u':')) {
        NumberedFill fill;
        QString rest = text;
        fill.start = takeMarked(rest, u'/', 1);
        fill.step = takeMarked(rest, u'@', 1);
        fill.width = int(std::clamp<qint64>(takeMarked(rest, u'^', 3), -1, NumberedFill::MaxWidth));
        const qsizetype colon = rest.indexOf(u':');
        if (colon < 0) // the ":" went with a mark's number; nothing is left to fill by
            return Ignored{};
        // ":" and the suffix leave the text exactly as they were taken.
        fill.suffix = rest.mid(colon + 1, 12);
        // The suffix is at most 12 characters; anything after them is appended to the prefix.
        fill.prefix = rest.left(colon) + rest.mid(colon + 1 + fill.suffix.size());
        return fill;
    }
    if (shortText && text.at(0) == u'$')
        return Ignored{};
    Operation operation;
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    // Example "+5*2" gives op '+', operand "5" and remainder "*2". "/0" parses to 0 and loses its
    // value, which makes the operation invalid. The remainder is cut to MaxRemainder characters.
    if (first == u'+' || first == u'-' || first == u'*' || first == u'/') {
        operation.op = first;
        qsizetype end = 1;
        while (end < text.size() && (isDigit(text.at(end)) || text.at(end) == u'.'))
            ++end;
        operation.operand = text.mid(1, end - 1);
        operation.value = number(operation.operand);
        if (operation.op == u'/' && operation.value && *operation.value == 0)
            operation.value.reset();
        operation.remainder = text.mid(end, Operation::MaxRemainder);
    } else {
        // With no leading operator the whole text is a plain value, and value is set only when it
        // parses as a number.
        operation.operand = text;
        operation.value = number(text);
    }
    return operation;
}

std::optional<double> number(const QString& text) {
    return fieldnumbers::parseNumber(text);
}

double apply(QChar op, double old, double operand) {
    switch (op.unicode()) {
    case u'+':
        return old + operand;
    case u'-':
        return old - operand;
    case u'*':
        return old * operand;
    case u'/':
        return old / operand;
    default:
        // A null or unknown op yields the operand; this is how a plain value replaces a number or
        // a price.
        return operand;
    }
}

// Example: "ABC-1234(1.50) DEF-0002" at length 3 gives "ABC(1.50) DEF". Groups are copied whole,
// and a blank or a group restarts the count.
QString truncateSetCodes(const QString& cell, int length) {
    QString result;
    result.reserve(cell.size());
    int taken = 0;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'(') {
            const qsizetype end = groupEnd(cell, i);
            const qsizetype last = end < 0 ? cell.size() - 1 : end;
            result += cell.mid(i, last - i + 1);
            i = last;
            taken = 0;
        } else if (c == u' ') {
            result += c;
            taken = 0;
        } else if (taken++ < length) {
            result += c;
        }
    }
    return result;
}

// Example: "ABC(1.50) DEF" becomes "ABC DEF".
QString removeSetPrices(const QString& cell) {
    QString result;
    result.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const qsizetype end = cell.at(i) == u'(' ? groupEnd(cell, i) : -1;
        if (end >= 0)
            i = end;
        else
            result += cell.at(i);
    }
    return result;
}

bool hasSetPrices(const QString& cell) {
    const qsizetype open = cell.indexOf(u'(');
    // Only the first "(" needs checking: if no ")" follows it, none follows any later "(" either.
    return open >= 0 && groupEnd(cell, open) >= 0;
}

QList<double> setPrices(const QString& cell) {
    QList<double> prices;
    for (qsizetype open = cell.indexOf(u'('); open >= 0;) {
        const qsizetype end = groupEnd(cell, open);
        if (end < 0)
            break;
        // Groups holding no number are skipped, so the list can be shorter than the number of
        // groups.
        if (const auto value = number(cell.mid(open + 1, end - open - 1)))
            prices << *value;
        open = cell.indexOf(u'(', end + 1);
    }
    return prices;
}

QString applySetPrice(const QString& cell, QChar op, double v, const QString& operand) {
    // An empty cell comes back empty. A cell with codes but no closed group gets the raw operand
    // text in a new group, unformatted.
    if (!hasSetPrices(cell))
        return cell.isEmpty() ? cell : cell + u'(' + operand + u')';
    QString result;
    result.reserve(cell.size() + 8);
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const qsizetype end = cell.at(i) == u'(' ? groupEnd(cell, i) : -1;
        if (end < 0) {
            result += cell.at(i);
            continue;
        }
        const QString content = cell.mid(i + 1, end - i - 1);
        const auto value = number(content);
        // Example: "A(2) B(x)" with op '+' and v 1 gives "A(3.00) B(x)"; a group holding no number
        // keeps its content.
        result += u'(' + (value ? price(apply(op, *value, v)) : content) + u')';
        i = end;
    }
    return result;
}

QString appendSetPrices(const QString& cell, const std::function<QString(const QString&)>& price) {
    QString result;
    for (qsizetype i = 0; i < cell.size();) {
        const QChar c = cell.at(i);
        if (c == u' ') {
            result += c;
            ++i;
            continue;
        }
        if (c == u'(') {
            const qsizetype end = groupEnd(cell, i);
            const qsizetype last = end < 0 ? cell.size() - 1 : end;
            result += cell.mid(i, last - i + 1);
            i = last + 1;
            continue;
        }
        qsizetype end = i;
        while (end < cell.size() && cell.at(end) != u' ' && cell.at(end) != u'(')
            ++end;
        const QString code = cell.mid(i, end - i);
        result += code;
        // A code counts as priced only when a closed group follows it directly. Here price is the
        // parameter, not the file's formatting helper. Example: with price giving "9", "A B(1)"
        // becomes "A(9) B(1)".
        const bool priced = end < cell.size() && cell.at(end) == u'(' && groupEnd(cell, end) >= 0;
        if (!priced)
            result += u'(' + price(code) + u')';
        i = end;
    }
    return result;
}

} // namespace ordermgr::bulkchange
