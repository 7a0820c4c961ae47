/*
 * Holds the text helpers shared by the sender and the receive path: the "$code$" prefix, splitting
 * "<address>payload", reading and escaping "^"-separated fields, and naming module numbers.
 * NthField and SplitFields both walk the fields through one visitor loop.
 */
#include "ordermgr/bus/BusText.h"

namespace ordermgr {

QString FormatMessageCode(int code) {
    return QLatin1Char('$') + QString::number(code) + QLatin1Char('$');
}

SenderAndPayload SplitSender(const QString& received) {
    const qsizetype close = received.indexOf(QLatin1Char('>'));
    if (close < 0)
        return {QString(), received};
    // For "<pc7>hi" the ">" is at 4, so the address is the 3 characters from position 1 and the
    // payload is "hi". With ">" at 0 or 1 the address is empty.
    return {close > 1 ? received.mid(1, close - 1) : QString(), received.mid(close + 1)};
}

namespace {

// Calls field(text) for each field in turn until it returns false.
template <typename Visit> void forEachField(const QString& text, QChar separator, Visit visit) {
    const bool escaped = separator == BusFieldSeparator;
    QString field;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // The escape counts only before a separator or another backslash. "a\^b^c" gives "a^b" and
        // "c", while "a\x" and a trailing backslash are kept as written.
        if (escaped && c == BusFieldEscape && i + 1 < size &&
            (text.at(i + 1) == BusFieldSeparator || text.at(i + 1) == BusFieldEscape)) {
            field += text.at(++i);
        } else if (c == separator) {
            if (!visit(field))
                return;
            field.clear();
        } else {
            field += c;
        }
    }
    // The field after the last separator is always visited, which is why an empty text yields one
    // empty field. The visitor's answer is ignored here.
    visit(field);
}

} // namespace

QString NthField(const QString& text, int n, QChar separator) {
    if (n < 0)
        return {};
    QString found;
    int index = 0;
    forEachField(text, separator, [&](const QString& field) {
        // Fields before n are skipped; field n is kept and ends the walk. So "a^b" with n = 2
        // leaves found empty.
        if (index++ < n)
            return true;
        found = field;
        return false;
    });
    return found;
}

QStringList SplitFields(const QString& text) {
    QStringList fields;
    forEachField(text, BusFieldSeparator, [&](const QString& field) {
        fields.append(field);
        return true;
    });
    return fields;
}

QString EscapeField(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == BusFieldEscape || c == BusFieldSeparator)
            escaped += BusFieldEscape;
        escaped += c;
    }
    return escaped;
}

QString ModuleNameOf(int module) {
    static const char16_t* const names[] = {u"客户管理",   u"订单录入", u"转单",     u"订单状态", u"工序管理",
                                            u"外购件备料", u"用户管理", u"系统设置", u"消息"};
    if (module < 1 || module > 9)
        return {};
    return QString::fromUtf16(names[module - 1]);
}

} // namespace ordermgr
