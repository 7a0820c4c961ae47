#include "ExpressionEvaluator.h"

#include "ConversionError.h"
#include "DisplayFormat.h"
#include "ExpressionError.h"
#include "ScriptSandbox.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>

namespace costformulas {

namespace {

// Every operation is computed in extended precision; its value goes back into the text with at
// most 15 significant digits, so the evaluation works on decimal text throughout.
using Value = long double;
using Clock = std::chrono::steady_clock;

enum class Fallback { Script, None };

struct Evaluation {
    Fallback fallback;
    quint8& errorFlag;
    // One time budget for all script calls of an evaluation, so that many groups cannot add
    // their limits up.
    Clock::time_point scriptDeadline;
};

struct Operands {
    qsizetype start = 0; // first character of the left operand (its sign included)
    qsizetype end = 0;   // one past the last character of the right operand
    Value left = 0;
    Value right = 0;
};

bool isDigit(QChar c) {
    return c >= '0' && c <= '9';
}

// Long texts in messages are cut; the start is enough to find the formula.
QString shown(QStringView text) {
    return text.size() <= 80 ? text.toString() : text.left(77).toString() + "...";
}

Value checked(Value value, QStringView operation) {
    if (std::isnan(value))
        throw ExpressionError(ExpressionError::Kind::Arithmetic,
                              QStringLiteral("“%1”无法计算").arg(shown(operation)));
    if (std::fabs(value) > DBL_MAX)
        throw ExpressionError(ExpressionError::Kind::Arithmetic,
                              QStringLiteral("“%1”的结果太大").arg(shown(operation)));
    return value;
}

// Reads digits with at most one '.', maybe signed, in the "C" form whatever the locale.
bool readDecimal(QStringView text, Value& value) {
    QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    for (const char* c = first; c != last; ++c)
        if (!(std::isdigit(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' || *c == 'e' ||
              *c == 'E' || *c == '+'))
            return false;
    auto [end, error] = std::from_chars(first, last, value);
    if (end != last)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is an overflow like any other.
        qsizetype point = text.indexOf('.');
        QStringView whole = point < 0 ? text : text.left(point);
        bool large = false;
        for (QChar c : whole)
            if (c >= '1' && c <= '9')
                large = true;
        if (text.contains('e') || text.contains('E'))
            large = !text.contains(QLatin1String("e-"), Qt::CaseInsensitive);
        if (large)
            throw ExpressionError(ExpressionError::Kind::Arithmetic,
                                  QStringLiteral("“%1”这个数太大").arg(shown(text)));
        value = 0;
        return true;
    }
    return error == std::errc();
}

Value operandValue(QStringView text) {
    if (text.isEmpty())
        return 0;
    Value value = 0;
    if (!readDecimal(text, value))
        throw ConversionError(QStringLiteral("“%1”不是有效的数").arg(text.toString()));
    return checked(value, text);
}

// A whole text that reads as a number, blanks around it allowed.
bool readsAsNumber(const QString& text, Value& value) {
    QStringView number = QStringView(text).trimmed();
    if (number.isEmpty() || !readDecimal(number, value))
        return false;
    checked(value, text);
    return true;
}

QString valueText(Value value, QStringView operation) {
    return displayformat::plainNumber(double(checked(value, operation)));
}

// The ')' matching a '(' just before `from`, counting depth; -1 when it never closes. From the
// start of a text without '(' it finds the first ')', which then has no partner.
qsizetype MatchParen(const QString& text, qsizetype from) {
    int depth = 1;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return -1;
}

// Digits and at most one '.' leftwards from the operator, then a '-' that is a sign: one at the
// start of the text or after something that is no digit.
qsizetype ScanNumberLeft(const QString& text, qsizetype op) {
    qsizetype i = op - 1;
    bool point = false;
    while (i >= 0 && (isDigit(text[i]) || (text[i] == '.' && !point))) {
        point = point || text[i] == '.';
        --i;
    }
    if (i >= 0 && text[i] == '-' && (i == 0 || !isDigit(text[i - 1])))
        return i;
    return i + 1;
}

// A '-' only as the very first character (the sign of a value an earlier step wrote), then
// digits and at most one '.'.
qsizetype ScanNumberRight(const QString& text, qsizetype op) {
    qsizetype i = op + 1;
    if (i < text.size() && text[i] == '-')
        ++i;
    bool point = false;
    while (i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !point))) {
        point = point || text[i] == '.';
        ++i;
    }
    return i;
}

Operands ScanOperands(const QString& text, qsizetype op) {
    Operands operands;
    operands.start = ScanNumberLeft(text, op);
    operands.end = ScanNumberRight(text, op);
    operands.left = operandValue(QStringView(text).mid(operands.start, op - operands.start));
    operands.right = operandValue(QStringView(text).mid(op + 1, operands.end - op - 1));
    return operands;
}

// Replaces text[start, end) by the value. What follows is kept only when it is two characters or
// more, and then at most 999 of them: a lone trailing character (an operator with nothing after
// it, a stray letter) falls away.
QString SpliceText(const QString& text, qsizetype start, qsizetype end, const QString& value) {
    QString spliced = text.left(start) + value;
    if (text.size() - end >= 2)
        spliced += QStringView(text).mid(end, 999);
    return spliced;
}

enum class Pass { Powers, Products, Sums };

qsizetype FindOperator(const QString& text, Pass pass) {
    switch (pass) {
    case Pass::Powers:
        return text.indexOf('^');
    case Pass::Products: {
        qsizetype times = text.indexOf('*');
        qsizetype divide = text.indexOf('/');
        if (times < 0 || divide < 0)
            return times < 0 ? divide : times;
        // A '/' in the first position is passed over while there is a '*'.
        if (divide == 0)
            return times;
        return std::min(times, divide);
    }
    case Pass::Sums:
        // A '-' in the first position is the sign of the first number.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == '+' || (text[i] == '-' && i > 0))
                return i;
        return -1;
    }
    return -1;
}

Value apply(QChar op, Value left, Value right, QStringView operation) {
    switch (op.unicode()) {
    case '^':
        return checked(std::pow(left, right), operation);
    case '*':
        return checked(left * right, operation);
    case '/':
        if (right == 0)
            throw ExpressionError(ExpressionError::Kind::Arithmetic,
                                  QStringLiteral("“%1”中除数为零").arg(shown(operation)));
        return checked(left / right, operation);
    case '+':
        return checked(left + right, operation);
    default:
        return checked(left - right, operation);
    }
}

void runPass(QString& text, Pass pass) {
    for (qsizetype op = FindOperator(text, pass); op >= 0; op = FindOperator(text, pass)) {
        Operands operands = ScanOperands(text, op);
        Value value = apply(text[op], operands.left, operands.right,
                            QStringView(text).mid(operands.start, operands.end - operands.start));
        QString next = SpliceText(text, operands.start, operands.end, valueText(value, text));
        // A negative value written after something that is no number ("x-4") gives the same text
        // again; the sums are then done and the rest is no number.
        if (next == text)
            return;
        text = next;
    }
}

Value scriptValue(const QString& text, Evaluation& evaluation) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(evaluation.scriptDeadline - Clock::now());
    script::ScriptResult result = script::Eval(text, left);
    using Type = script::ScriptResult::Type;
    Value value = 0;
    switch (result.type) {
    case Type::Error:
        throw ExpressionError(ExpressionError::Kind::Script, result.text);
    case Type::Number:
        return checked(result.number, text);
    case Type::Boolean:
        return result.boolean ? 1 : 0;
    case Type::Nothing:
        return 0;
    case Type::Text:
        if (readsAsNumber(result.text, value))
            return value;
        break;
    case Type::Other:
        break;
    }
    throw ConversionError(
        QStringLiteral("“%1”不是有效的数（“%2”的值）").arg(shown(result.text), shown(text)));
}

Value evaluate(QString text, Evaluation& evaluation, int depth) {
    // Groups: the first '(' and its partner, evaluated on their own, until none is left.
    for (qsizetype open = text.indexOf('('); open >= 0 || text.contains(')'); open = text.indexOf('(')) {
        if (open < 0) {
            evaluation.errorFlag = 1;
            return 0;
        }
        qsizetype close = MatchParen(text, open + 1);
        if (close < 0)
            break;
        if (depth >= MaxExpressionNesting)
            throw ExpressionError(
                ExpressionError::Kind::Nesting,
                QStringLiteral("“%2”中的括号超过 %1 层").arg(MaxExpressionNesting).arg(shown(text)));
        Value inner = evaluate(text.mid(open + 1, close - open - 1), evaluation, depth + 1);
        text = SpliceText(text, open, close + 1, valueText(inner, text));
    }
    runPass(text, Pass::Powers);
    runPass(text, Pass::Products);
    runPass(text, Pass::Sums);

    if (text.isEmpty())
        return 0;
    Value number = 0;
    if (readsAsNumber(text, number))
        return number;
    if (evaluation.fallback == Fallback::None)
        throw ConversionError(QStringLiteral("“%1”不是有效的数").arg(shown(text)));
    return scriptValue(text, evaluation);
}

Value evaluateTop(const QString& text, quint8& errorFlag, Fallback fallback) {
    errorFlag = 0;
    Evaluation evaluation{fallback, errorFlag, Clock::now() + script::TimeLimit()};
    return evaluate(text, evaluation, 0);
}

} // namespace

float EvalExpression(const QString& text, quint8& errorFlag) {
    Value value = evaluateTop(text, errorFlag, Fallback::Script);
    if (std::fabs(value) > FLT_MAX)
        throw ExpressionError(ExpressionError::Kind::Arithmetic,
                              QStringLiteral("“%1”的值太大").arg(shown(text)));
    return float(value);
}

double EvalExpressionStrict(const QString& text, quint8& errorFlag) {
    return double(evaluateTop(text, errorFlag, Fallback::None));
}

} // namespace costformulas
