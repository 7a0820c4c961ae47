/*
 * Text and number helpers that need no database: right-trimming, lenient parsing of numbers,
 * short-code normalising, percentage expressions, amounts in Chinese capitals and half-even
 * rounding. Each function stands alone; the only state is the two constant lists that
 * AmountInCapitals builds once.
 */
#include "ordermgr/core/PlainRoutines.h"

#include <QStringList>
#include <cmath>

#include "DisplayFormat.h"
#include "ExpressionEvaluator.h"

namespace ordermgr {

namespace orders {

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

int StrToIntOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

float StrToFloatOrZero(const QString& text) {
    bool ok = false;
    const float value = text.toFloat(&ok);
    // "nan" and "inf" read as numbers, but no amount or rate can be one.
    return ok && std::isfinite(value) ? value : 0.0f;
}

QString NormalizeShortCode(const QString& code) {
    if (code.size() >= 8)
        return code;
    QString letters;
    QString digits;
    for (const QChar c : code) {
        if (c >= '0' && c <= '9')
            digits += c;
        else
            letters += c;
    }
    return letters + digits.rightJustified(5, '0');
}

QString EvalPercentExpression(const QString& text) {
    QString expression;
    QString number;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Digits and points gather into the pending number, so that a following "%" can wrap the
        // whole number: "200*5%" becomes "200*(5/100)".
        if ((c >= '0' && c <= '9') || c == '.') {
            number += c;
        } else if (c == '%') {
            expression += '(' + number + QStringLiteral("/100)");
            number.clear();
        } else {
            expression += number;
            number.clear();
            expression += c;
        }
    }
    // A number at the end with no "%" after it would otherwise be lost.
    expression += number;

    quint8 errorFlag = 0;
    const double value = costformulas::EvalExpressionStrict(expression, errorFlag);
    if (errorFlag != 0)
        return QStringLiteral("0");
    return displayformat::formatNumber(value, QStringLiteral("0.##"));
}

QString AmountInCapitals(double amount) {
    if (amount > 9999999999999.99)
        return QStringLiteral("金额溢出！");
    if (amount == 0)
        return QStringLiteral("零");
    if (amount < 0)
        return QStringLiteral("负") + AmountInCapitals(-amount);

    static const QStringList units = {"分", "角", "  ", "拾", "佰", "仟", "万", "拾",
                                      "佰", "仟", "亿", "拾", "佰", "仟", "万"};
    static const QStringList names = {"  ", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    // Whole cents as digits, so the units are picked counting from the right: for 12.05 the digits
    // "1205" take 拾, the blank yuan place, 角 and 分. The overflow check above keeps this to at most
    // 15 digits, the size of units.
    const QString digits = QString::number(std::llround(amount * 100));
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(i).digitValue();
        const QString& unit = units.at(digits.size() - 1 - i);
        if (digit != 0) {
            result += names.at(digit) + unit;
        } else if (unit == QStringLiteral("万") || unit == QStringLiteral("亿")) {
            result += result.endsWith(QStringLiteral("亿")) ? QStringLiteral("  ") : unit;
        } else if (unit != QStringLiteral("分")) {
            result += QStringLiteral("  ");
        }
    }
    return result;
}

qint64 RoundHalfEven(double value) {
    const double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5)
        return qint64(whole) + 1;
    if (rest < 0.5)
        return qint64(whole);
    // Only an exact half reaches this point, and it goes to the even one of whole and whole + 1:
    // -2.5 has floor -3, which is odd, so the result is -2.
    return std::fmod(whole, 2.0) == 0 ? qint64(whole) : qint64(whole) + 1;
}

} // namespace orders

} // namespace ordermgr
