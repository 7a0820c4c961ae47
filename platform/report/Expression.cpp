/*
 * Parses report expressions into trees of ExpressionNode and evaluates them against an
 * ExpressionContext. Expression::parse runs a recursive-descent Parser whose levels, from loosest
 * to tightest, are or/xor, and, not, comparison, additive, multiplicative and unary; as it goes it
 * collects pointers to aggregate calls and notes any use of TotalPages. Evaluator walks a finished
 * tree. It asks the context for fields, variables, aggregates and user functions, and falls back
 * to built-in names and functions. Both stages report problems by throwing Failure, which parse,
 * evaluate and evaluateArgument catch and turn into error text, so Failure never escapes them.
 */
#include "Expression.h"

#include "DisplayFormat.h"
#include "TextFormatter.h"

#include <QDateTime>
#include <cmath>
#include <functional>

namespace report {

// One node of a parsed tree; which members matter depends on type. Children are held by shared
// pointer, so a tree lives as long as anyone holds its root, and the raw pointers to aggregate and
// AggregateCall::argument point into that tree.
struct ExpressionNode {
    enum class Type { Literal, Field, Identifier, Call, Unary, Binary, Aggregate, List };
    Type type = Type::Literal;
    QVariant value;                               // Literal
    QString name;                                 // Field: dataset; Identifier, Call; operator
    QString field;                                // Field; Call: the name in upper case
    QList<std::shared_ptr<ExpressionNode>> items; // operands, arguments
    AggregateCall aggregate;                      // Aggregate
};

namespace {

using NodePtr = std::shared_ptr<ExpressionNode>;

// Carries a parse or evaluation message up the stack to the catch in parse, evaluate or
// evaluateArgument.
struct Failure {
    QString message;
};

// parseOr, parseNot and parseUnary each count one level, so each pair of parentheses costs three
// and only about 65 pairs can nest; a chain of unary minus or not costs one level per operator.
constexpr int MaxDepth = 200;
// The longest text, in UTF-16 units (1048576), that concatenation or StringReplace may produce
// before evaluation fails.
constexpr qsizetype MaxTextLength = 1 << 20;

// Identifiers start with a letter or underscore, and later characters may also be digits;
// non-ASCII letters count, so dataset names in Chinese are identifiers.
bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    // Parses the whole text as one expression; anything left over, as in 'a b', is an error that
    // quotes up to ten characters from that point.
    NodePtr parseAll() {
        NodePtr node = parseOr();
        skipSpace();
        if (pos_ < text_.size())
            fail(QStringLiteral("unexpected '%1'").arg(text_.mid(pos_, 10)));
        return node;
    }

    // Every aggregate call met while parsing, in order, pointing into nodes of the tree being
    // built.
    QList<const AggregateCall*> aggregates;
    bool usesTotalPages = false;

private:
    // The message gives the 1-based position and the whole text; an empty text, for example, fails
    // with 'value expected at position 1'.
    [[noreturn]] void fail(const QString& message) const {
        throw Failure{QStringLiteral("%1 at position %2 of '%3'").arg(message).arg(pos_ + 1).arg(text_)};
    }

    void skipSpace() {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
    }

    // Every accept helper skips spaces first, so whitespace is allowed between tokens but not
    // inside one.
    bool peekChar(QChar c) {
        skipSpace();
        return pos_ < text_.size() && text_.at(pos_) == c;
    }

    bool acceptChar(QChar c) {
        if (!peekChar(c))
            return false;
        ++pos_;
        return true;
    }

    // Matches exact characters without looking at what follows, so callers must try longer symbols
    // first.
    bool acceptSymbol(const char* symbol) {
        skipSpace();
        const QLatin1String s(symbol);
        if (QStringView(text_).mid(pos_).startsWith(s)) {
            pos_ += s.size();
            return true;
        }
        return false;
    }

    // Matches in any letter case, but only when no identifier character follows, so 'orders' is
    // not read as 'or' plus 'ders', while 'MOD' works like 'mod'.
    bool acceptKeyword(const char* word) {
        skipSpace();
        const QLatin1String s(word);
        if (!QStringView(text_).mid(pos_).startsWith(s, Qt::CaseInsensitive))
            return false;
        const int end = pos_ + s.size();
        if (end < text_.size() && isIdentifierPart(text_.at(end)))
            return false;
        pos_ = end;
        return true;
    }

    NodePtr make(ExpressionNode::Type type, const QString& name, QList<NodePtr> items = {}) {
        auto node = std::make_shared<ExpressionNode>();
        node->type = type;
        node->name = name;
        node->items = std::move(items);
        return node;
    }

    // Counts nesting for the life of one parse call and fails once the count passes MaxDepth; the
    // destructor lowers the count on both normal return and throw.
    struct DepthGuard {
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth_ > MaxDepth)
                p.fail(QStringLiteral("expression nested too deeply"));
        }
        ~DepthGuard() { --p.depth_; }
        Parser& p;
    };

    // or and xor share the lowest level and group left to right, so 'a or b xor c' is '(a or b)
    // xor c'.
    NodePtr parseOr() {
        DepthGuard guard(*this);
        NodePtr left = parseAnd();
        for (;;) {
            if (acceptKeyword("or"))
                left = make(ExpressionNode::Type::Binary, QStringLiteral("or"), {left, parseAnd()});
            else if (acceptKeyword("xor"))
                left = make(ExpressionNode::Type::Binary, QStringLiteral("xor"), {left, parseAnd()});
            else
                return left;
        }
    }

    // and binds tighter than or, so 'a or b and c' is 'a or (b and c)'; it loops instead of
    // recursing, so a long chain adds no depth.
    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (acceptKeyword("and"))
            left = make(ExpressionNode::Type::Binary, QStringLiteral("and"), {left, parseNot()});
        return left;
    }

    // not applies to a whole comparison, so 'not a = b' is 'not (a = b)'; repeated not recurses
    // one depth level at a time.
    NodePtr parseNot() {
        DepthGuard guard(*this);
        if (acceptKeyword("not"))
            return make(ExpressionNode::Type::Unary, QStringLiteral("not"), {parseNot()});
        return parseComparison();
    }

    // Comparisons group left to right, so 'a < b < c' compares the boolean result of 'a < b' with
    // c.
    NodePtr parseComparison() {
        NodePtr left = parseAdditive();
        for (;;) {
            QString op;
            // The two-character operators are tried before '<', '>' and '='; otherwise
            // acceptSymbol("<") would take the first character of '<=' or '<>' and leave a stray
            // '=' or '>'.
            if (acceptSymbol("<>"))
                op = QStringLiteral("<>");
            else if (acceptSymbol("<="))
                op = QStringLiteral("<=");
            else if (acceptSymbol(">="))
                op = QStringLiteral(">=");
            else if (acceptSymbol("="))
                op = QStringLiteral("=");
            else if (acceptSymbol("<"))
                op = QStringLiteral("<");
            else if (acceptSymbol(">"))
                op = QStringLiteral(">");
            else
                return left;
            left = make(ExpressionNode::Type::Binary, op, {left, parseAdditive()});
        }
    }

    // Groups left to right: '5 - 2 - 1' is '(5 - 2) - 1', which gives 2.
    NodePtr parseAdditive() {
        NodePtr left = parseMultiplicative();
        for (;;) {
            if (acceptChar(QLatin1Char('+')))
                left = make(ExpressionNode::Type::Binary, QStringLiteral("+"), {left, parseMultiplicative()});
            else if (acceptChar(QLatin1Char('-')))
                left = make(ExpressionNode::Type::Binary, QStringLiteral("-"), {left, parseMultiplicative()});
            else
                return left;
        }
    }

    // '*', '/', div and mod share one level above '+' and '-', so '1 + 2 * 3' is 7.
    NodePtr parseMultiplicative() {
        NodePtr left = parseUnary();
        for (;;) {
            QString op;
            if (acceptChar(QLatin1Char('*')))
                op = QStringLiteral("*");
            else if (acceptChar(QLatin1Char('/')))
                op = QStringLiteral("/");
            else if (acceptKeyword("div"))
                op = QStringLiteral("div");
            else if (acceptKeyword("mod"))
                op = QStringLiteral("mod");
            else
                return left;
            left = make(ExpressionNode::Type::Binary, op, {left, parseUnary()});
        }
    }

    // A leading '-' becomes a Unary node and a leading '+' is dropped; both bind tighter than '*',
    // so '-2 * 3' negates 2 first.
    NodePtr parseUnary() {
        DepthGuard guard(*this);
        if (acceptChar(QLatin1Char('-')))
            return make(ExpressionNode::Type::Unary, QStringLiteral("-"), {parseUnary()});
        if (acceptChar(QLatin1Char('+')))
            return parseUnary();
        return parsePrimary();
    }

    // Example: 'it''s' yields it's. Reaching the end of the text before the closing quote fails
    // with 'unterminated text'.
    QString readQuoted(QChar quote) {
        // pos_ is on the opening quote; a doubled quote stands for one.
        QString value;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                fail(QStringLiteral("unterminated text"));
            const QChar c = text_.at(pos_++);
            if (c == quote) {
                if (pos_ < text_.size() && text_.at(pos_) == quote) {
                    value += quote;
                    ++pos_;
                    continue;
                }
                return value;
            }
            value += c;
        }
    }

    // A single trailing '#' belongs to the name, so Page# and TotalPages# each read as one
    // identifier.
    QString readIdentifier() {
        skipSpace();
        const int start = pos_;
        if (pos_ >= text_.size() || !isIdentifierStart(text_.at(pos_)))
            fail(QStringLiteral("name expected"));
        while (pos_ < text_.size() && isIdentifierPart(text_.at(pos_)))
            ++pos_;
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('#'))
            ++pos_;
        return text_.mid(start, pos_ - start);
    }

    // With no following dot, a name is an Identifier. With a dot it becomes a Field: name holds
    // the dataset and field holds a quoted text or an identifier, as in X."a b" or X.code.
    NodePtr fieldOrName(const QString& first) {
        if (!acceptChar(QLatin1Char('.'))) {
            // An undotted identifier that starts with TotalPages, in any case, marks the
            // expression as needing the total page count.
            if (first.startsWith(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                usesTotalPages = true;
            return make(ExpressionNode::Type::Identifier, first);
        }
        skipSpace();
        NodePtr node = make(ExpressionNode::Type::Field, first);
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('"'))
            node->field = readQuoted(QLatin1Char('"'));
        else
            node->field = readIdentifier();
        return node;
    }

    // <视图."cpbh">, <Page#>, <Date>: a reference in angle brackets.
    NodePtr parseReference() {
        skipSpace();
        NodePtr node;
        // A quoted dataset name lets names that are not identifiers be written; without a
        // following dot the quoted text becomes an Identifier.
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('"')) {
            // <"视图"."cpbh"> with a quoted dataset name.
            const QString dataSet = readQuoted(QLatin1Char('"'));
            node = fieldOrName(dataSet);
        } else {
            node = fieldOrName(readIdentifier());
        }
        if (!acceptChar(QLatin1Char('>')))
            fail(QStringLiteral("'>' expected"));
        return node;
    }

    // Reads comma-separated expressions up to close, and an immediate close gives an empty list. A
    // trailing comma fails, because parseOr then finds close where it expects a value.
    QList<NodePtr> parseArguments(QChar close) {
        QList<NodePtr> arguments;
        if (acceptChar(close))
            return arguments;
        for (;;) {
            arguments.append(parseOr());
            if (acceptChar(close))
                return arguments;
            if (!acceptChar(QLatin1Char(',')))
                fail(QStringLiteral("',' or '%1' expected").arg(close));
        }
    }

    // The arguments are (value, band, flags), each later one optional, and Count takes no value,
    // so Count(Band1) names a band. Example: Sum(X.qty, Band1, 2) sets argument to the X.qty node,
    // band to Band1 and flags to 2.
    NodePtr parseAggregate(AggregateKind kind, const QString& name, QList<NodePtr> arguments) {
        NodePtr node = make(ExpressionNode::Type::Aggregate, name, arguments);
        AggregateCall& call = node->aggregate;
        call.kind = kind;
        int next = 0;
        const bool countOnly = kind == AggregateKind::Count;
        if (!countOnly) {
            if (arguments.isEmpty())
                fail(QStringLiteral("%1 needs a value").arg(name));
            // A raw pointer into arguments; it stays valid because node holds the same shared
            // pointers in its items.
            call.argument = arguments.at(0).get();
            next = 1;
        }
        if (next < arguments.size()) {
            const NodePtr& band = arguments.at(next);
            // The band must be a bare name; a quoted text, a field or a call is rejected.
            if (band->type != ExpressionNode::Type::Identifier)
                fail(QStringLiteral("%1: band name expected").arg(name));
            call.band = band->name;
            ++next;
        }
        if (next < arguments.size()) {
            const NodePtr& flags = arguments.at(next);
            // Flags must be a literal, so '-1' is rejected because it parses as a Unary node.
            if (flags->type != ExpressionNode::Type::Literal)
                fail(QStringLiteral("%1: flags must be a number").arg(name));
            call.flags = flags->value.toInt();
            ++next;
        }
        if (next < arguments.size())
            fail(QStringLiteral("%1: too many arguments").arg(name));
        // Points at a member of the node owned by the returned tree, and stays valid only while
        // that tree lives.
        aggregates.append(&node->aggregate);
        return node;
    }

    // Chooses by the first character: '(' groups, '[' starts a list, '<' a reference and a quote a
    // text. A digit or '.digit' starts a number, '#' a character code, and anything else a name
    // that may turn out to be True/False, a call or a field.
    NodePtr parsePrimary() {
        skipSpace();
        if (pos_ >= text_.size())
            fail(QStringLiteral("value expected"));
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('(')) {
            ++pos_;
            NodePtr inner = parseOr();
            if (!acceptChar(QLatin1Char(')')))
                fail(QStringLiteral("')' expected"));
            return inner;
        }
        if (c == QLatin1Char('[')) {
            ++pos_;
            return make(ExpressionNode::Type::List, QString(), parseArguments(QLatin1Char(']')));
        }
        if (c == QLatin1Char('<')) {
            ++pos_;
            return parseReference();
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            NodePtr node = make(ExpressionNode::Type::Literal, QString());
            QString text = readQuoted(c);
            // Character codes joined to a literal: 'a'#13#10'b'.
            while (pos_ < text_.size() &&
                   (text_.at(pos_) == QLatin1Char('#') || text_.at(pos_) == QLatin1Char('\''))) {
                // Only single-quoted pieces join the run, even when the first piece was
                // double-quoted, and this loop skips no spaces, so the pieces must touch.
                if (text_.at(pos_) == QLatin1Char('\'')) {
                    text += readQuoted(QLatin1Char('\''));
                    continue;
                }
                // Up to six digits are read, and the code is converted to a 16-bit char16_t.
                ++pos_;
                int code = 0;
                const int start = pos_;
                while (pos_ < text_.size() && text_.at(pos_).isDigit() && pos_ - start < 6)
                    code = code * 10 + text_.at(pos_++).digitValue();
                text += QChar(char16_t(code));
            }
            node->value = text;
            return node;
        }
        // A number is digits with an optional fraction, plus an exponent taken only when digits
        // follow the 'e'. Text that fits qlonglong becomes an integer and anything else a double:
        // '42' is an integer, '1.5' and '1e3' are doubles, and a 20-digit integer also ends up as
        // a double.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && pos_ + 1 < text_.size() && text_.at(pos_ + 1).isDigit())) {
            const int start = pos_;
            while (pos_ < text_.size() && text_.at(pos_).isDigit())
                ++pos_;
            if (pos_ + 1 < text_.size() && text_.at(pos_) == QLatin1Char('.') &&
                text_.at(pos_ + 1).isDigit()) {
                ++pos_;
                while (pos_ < text_.size() && text_.at(pos_).isDigit())
                    ++pos_;
            }
            if (pos_ < text_.size() &&
                (text_.at(pos_) == QLatin1Char('e') || text_.at(pos_) == QLatin1Char('E'))) {
                int probe = pos_ + 1;
                if (probe < text_.size() &&
                    (text_.at(probe) == QLatin1Char('+') || text_.at(probe) == QLatin1Char('-')))
                    ++probe;
                if (probe < text_.size() && text_.at(probe).isDigit()) {
                    pos_ = probe;
                    while (pos_ < text_.size() && text_.at(pos_).isDigit())
                        ++pos_;
                }
            }
            NodePtr node = make(ExpressionNode::Type::Literal, QString());
            const QString digits = text_.mid(start, pos_ - start);
            bool isInteger = false;
            const qlonglong integer = digits.toLongLong(&isInteger);
            node->value = isInteger ? QVariant(integer) : QVariant(digits.toDouble());
            return node;
        }
        // A bare '#' starts a one-character literal such as #13, and at least one digit must
        // follow.
        if (c == QLatin1Char('#')) {
            ++pos_;
            int code = 0;
            const int start = pos_;
            while (pos_ < text_.size() && text_.at(pos_).isDigit() && pos_ - start < 6)
                code = code * 10 + text_.at(pos_++).digitValue();
            if (pos_ == start)
                fail(QStringLiteral("character code expected"));
            NodePtr node = make(ExpressionNode::Type::Literal, QString());
            node->value = QString(QChar(char16_t(code)));
            return node;
        }
        if (!isIdentifierStart(c))
            fail(QStringLiteral("unexpected '%1'").arg(c));
        const QString name = readIdentifier();
        // True and False, in any case, are boolean literals and are checked before calls and
        // names, so neither can name a variable or function.
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            NodePtr node = make(ExpressionNode::Type::Literal, QString());
            node->value = name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            return node;
        }
        // A name followed by '(' is a call. Sum, Count, Min, Max and Avg, in any case, become
        // Aggregate nodes; every other name becomes a Call node that keeps its upper-case name in
        // field for matching built-ins.
        if (acceptChar(QLatin1Char('('))) {
            QList<NodePtr> arguments = parseArguments(QLatin1Char(')'));
            const QString upper = name.toUpper();
            if (upper == QLatin1String("SUM"))
                return parseAggregate(AggregateKind::Sum, upper, arguments);
            if (upper == QLatin1String("COUNT"))
                return parseAggregate(AggregateKind::Count, upper, arguments);
            if (upper == QLatin1String("MIN"))
                return parseAggregate(AggregateKind::Min, upper, arguments);
            if (upper == QLatin1String("MAX"))
                return parseAggregate(AggregateKind::Max, upper, arguments);
            if (upper == QLatin1String("AVG"))
                return parseAggregate(AggregateKind::Avg, upper, arguments);
            NodePtr node = make(ExpressionNode::Type::Call, name, arguments);
            node->field = upper;
            return node;
        }
        return fieldOrName(name);
    }

    // Held by reference, so the parser must not outlive the text; parse keeps both in one scope.
    const QString& text_;
    int pos_ = 0;
    int depth_ = 0;
};

// --- evaluation -------------------------------------------------------------------------

bool isText(const QVariant& v) {
    // Byte arrays count as text, so they take part in concatenation and text comparison.
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}
bool isMoment(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ||
           v.typeId() == QMetaType::QTime;
}

// Days since 1899-12-30, the way date arithmetic in templates counts.
double momentNumber(const QVariant& v) {
    // Example: 1899-12-31 is 1.0 and noon that day is 1.5; a bare QTime counts from midnight, so
    // 06:00 gives 0.25.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime moment;
    if (v.typeId() == QMetaType::QDate)
        moment = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.typeId() == QMetaType::QTime)
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    else
        moment = v.toDateTime();
    return epoch.msecsTo(moment) / 86400000.0;
}

// Null and invalid values are 0, dates become day counts, and anything TextFormatter::toNumber
// accepts is used. Blank text is 0, and any other text fails with a message quoting at most its
// first 40 characters.
double toNumber(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return 0;
    if (isMoment(v))
        return momentNumber(v);
    double number = 0;
    if (TextFormatter::toNumber(v, &number))
        return number;
    if (isText(v) && v.toString().trimmed().isEmpty())
        return 0;
    throw Failure{QStringLiteral("'%1' is not a number").arg(v.toString().left(40))};
}

// Truncates toward zero, so -2.7 gives -2; the bound just under 2^63 keeps the cast in range, and
// the negated test also rejects NaN.
qlonglong toInteger(const QVariant& v) {
    const double number = toNumber(v);
    if (!(std::fabs(number) < 9.2e18))
        throw Failure{QStringLiteral("number out of range")};
    return qlonglong(std::trunc(number));
}

// Whole results under 9e15 in magnitude, which doubles still hold exactly, come back as qlonglong,
// so 6 / 3 gives the integer 2 while 7 / 2 stays the double 3.5; infinities and NaN fail.
QVariant numberValue(double value) {
    if (!std::isfinite(value))
        throw Failure{QStringLiteral("result is not a number")};
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QVariant(qlonglong(value));
    return QVariant(value);
}

// Real booleans come first, then null as false, then the texts True, False and blank; anything
// else must convert to a number, and only a nonzero number is true.
bool toBoolean(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.isNull() || !v.isValid())
        return false;
    if (isText(v)) {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text.isEmpty())
            return false;
    }
    return toNumber(v) != 0;
}

QString clampText(QString text) {
    if (text.size() > MaxTextLength)
        throw Failure{QStringLiteral("text too long")};
    return text;
}

// Compares as numbers when one side is a number, date or boolean and the other is one too or
// converts through TextFormatter::toNumber. A null left side against such a value counts as 0, so
// null against 5 gives -1. Otherwise both sides become text and compare case-sensitively, so the
// texts '10' and '9' put '10' first.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool aNumberLike = TextFormatter::isNumericType(a) || isMoment(a) || a.typeId() == QMetaType::Bool;
    const bool bNumberLike = TextFormatter::isNumericType(b) || isMoment(b) || b.typeId() == QMetaType::Bool;
    double x = 0, y = 0;
    if ((aNumberLike && (bNumberLike || TextFormatter::toNumber(b, &y))) ||
        (bNumberLike && TextFormatter::toNumber(a, &x))) {
        x = toNumber(a);
        y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((a.isNull() || !a.isValid()) && bNumberLike)
        return toNumber(b) > 0 ? -1 : (toNumber(b) < 0 ? 1 : 0);
    return QString::compare(Expression::toText(a), Expression::toText(b));
}

// nearbyint follows the current rounding mode; under the default, ties go to even, so 2.5 becomes
// 2 and 3.5 becomes 4, and with one digit 1.25 scales to 12.5 and becomes 1.2.
double roundHalfEven(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::nearbyint(value * scale) / scale;
}

// Walks one tree recursively against a context. Every error, its own or one the context reports
// through error text, is thrown as Failure, so evaluation stops at the first problem.
class Evaluator {
public:
    explicit Evaluator(ExpressionContext& context) : context_(context) {}

    QVariant eval(const ExpressionNode& node) {
        switch (node.type) {
        case ExpressionNode::Type::Literal:
            return node.value;
        // Lists evaluate each item in order; Format reads such a list as its values.
        case ExpressionNode::Type::List: {
            QVariantList values;
            for (const auto& item : node.items)
                values.append(eval(*item));
            return values;
        }
        case ExpressionNode::Type::Field: {
            QString error;
            QVariant value = context_.field(node.name, node.field, &error);
            if (!error.isEmpty())
                throw Failure{error};
            return value;
        }
        case ExpressionNode::Type::Identifier:
            return identifier(node.name);
        case ExpressionNode::Type::Aggregate: {
            QString error;
            QVariant value = context_.aggregate(node.aggregate, &error);
            if (!error.isEmpty())
                throw Failure{error};
            return value;
        }
        // 'not' gives a boolean; '-' goes through toNumber, so negating blank text gives 0, and
        // negating a date gives a negative day count.
        case ExpressionNode::Type::Unary: {
            const QVariant operand = eval(*node.items.at(0));
            if (node.name == QLatin1String("not"))
                return !toBoolean(operand);
            return numberValue(-toNumber(operand));
        }
        case ExpressionNode::Type::Binary:
            return binary(node);
        case ExpressionNode::Type::Call:
            return call(node);
        }
        return {};
    }

private:
    // Lookup order: first a variable the context finds under this name, which hides any built-in;
    // then Date, Time, Now and Null in any case; then a user function called with no arguments;
    // otherwise an unknown-name error.
    QVariant identifier(const QString& name) {
        bool found = false;
        QVariant value = context_.variable(name, &found);
        if (found)
            return value;
        const QString upper = name.toUpper();
        if (upper == QLatin1String("DATE"))
            return QDate::currentDate();
        if (upper == QLatin1String("TIME"))
            return QTime::currentTime();
        if (upper == QLatin1String("NOW"))
            return QDateTime::currentDateTime();
        if (upper == QLatin1String("NULL"))
            return QVariant();
        QList<QVariant> none;
        QString error;
        value = context_.userFunction(name, none, &found, &error);
        if (!error.isEmpty())
            throw Failure{error};
        if (found)
            return value;
        throw Failure{QStringLiteral("%1: unknown name").arg(name)};
    }

    QVariant binary(const ExpressionNode& node) {
        const QString& op = node.name;
        // and and or short-circuit and always return booleans; once the left side decides, the
        // right side is never evaluated, so 'False and 1/0' is False with no division error.
        if (op == QLatin1String("and")) {
            const QVariant left = eval(*node.items.at(0));
            if (!toBoolean(left))
                return false;
            return toBoolean(eval(*node.items.at(1)));
        }
        if (op == QLatin1String("or")) {
            const QVariant left = eval(*node.items.at(0));
            if (toBoolean(left))
                return true;
            return toBoolean(eval(*node.items.at(1)));
        }
        // Every remaining operator evaluates both sides, left first, before acting.
        const QVariant a = eval(*node.items.at(0));
        const QVariant b = eval(*node.items.at(1));
        if (op == QLatin1String("xor"))
            return toBoolean(a) != toBoolean(b);
        // Adds when both sides count as numbers (null counts unless the other side is text), or
        // when one side is a number and the other is text that TextFormatter::toNumber accepts;
        // otherwise it concatenates. So the texts '1' and '2' give '12', null plus 5 gives 5, and
        // null plus 'x' gives 'x'. A date plus 1 gives a day count, not a date.
        if (op == QLatin1String("+")) {
            double x = 0, y = 0;
            const bool aNumber = TextFormatter::isNumericType(a) || isMoment(a) ||
                                 ((a.isNull() || !a.isValid()) && !isText(b));
            const bool bNumber = TextFormatter::isNumericType(b) || isMoment(b) ||
                                 ((b.isNull() || !b.isValid()) && !isText(a));
            if ((aNumber && bNumber) || (aNumber && isText(b) && TextFormatter::toNumber(b, &y)) ||
                (bNumber && isText(a) && TextFormatter::toNumber(a, &x)))
                return numberValue(toNumber(a) + toNumber(b));
            return clampText(Expression::toText(a) + Expression::toText(b));
        }
        if (op == QLatin1String("-"))
            return numberValue(toNumber(a) - toNumber(b));
        if (op == QLatin1String("*"))
            return numberValue(toNumber(a) * toNumber(b));
        if (op == QLatin1String("/")) {
            const double divisor = toNumber(b);
            if (divisor == 0)
                throw Failure{QStringLiteral("division by zero")};
            return numberValue(toNumber(a) / divisor);
        }
        // Both sides are first truncated to integers, and C++ division truncates toward zero, so
        // -7 div 2 is -3 and -7 mod 2 is -1. A divisor of -1 is answered directly, and since
        // toInteger keeps the dividend below 9.2e18 in magnitude, negating it cannot overflow.
        if (op == QLatin1String("div") || op == QLatin1String("mod")) {
            const qlonglong divisor = toInteger(b);
            if (divisor == 0)
                throw Failure{QStringLiteral("division by zero")};
            const qlonglong dividend = toInteger(a);
            if (divisor == -1)
                return op == QLatin1String("div") ? QVariant(-dividend) : QVariant(qlonglong(0));
            return op == QLatin1String("div") ? QVariant(dividend / divisor) : QVariant(dividend % divisor);
        }
        // Comparison operators share compareValues, so they follow its number-or-text rules.
        const int order = compareValues(a, b);
        if (op == QLatin1String("="))
            return order == 0;
        if (op == QLatin1String("<>"))
            return order != 0;
        if (op == QLatin1String("<"))
            return order < 0;
        if (op == QLatin1String(">"))
            return order > 0;
        if (op == QLatin1String("<="))
            return order <= 0;
        return order >= 0;
    }

    void expectArguments(const ExpressionNode& node, int minimum, int maximum) {
        const int count = int(node.items.size());
        if (count < minimum || count > maximum)
            throw Failure{QStringLiteral("%1: wrong number of arguments").arg(node.name)};
    }

    // IIF checks its argument count and evaluates only the chosen branch. Every other call first
    // evaluates all arguments, then asks the context for a user function of that name, so a user
    // function overrides a built-in of the same name.
    QVariant call(const ExpressionNode& node) {
        const QString& upper = node.field;
        if (upper == QLatin1String("IIF")) {
            expectArguments(node, 3, 3);
            return toBoolean(eval(*node.items.at(0))) ? eval(*node.items.at(1)) : eval(*node.items.at(2));
        }
        QVariantList args;
        for (const auto& item : node.items)
            args.append(eval(*item));

        bool found = false;
        QString error;
        QVariant result = context_.userFunction(node.name, args, &found, &error);
        if (!error.isEmpty())
            throw Failure{error};
        if (found)
            return result;

        // These convert arguments on demand; a conversion that fails throws from inside the
        // built-in.
        auto text = [&](int i) { return Expression::toText(args.at(i)); };
        auto number = [&](int i) { return toNumber(args.at(i)); };
        auto integer = [&](int i) { return toInteger(args.at(i)); };

        // FormatFloat(format, value): the format comes first.
        if (upper == QLatin1String("FORMATFLOAT")) {
            expectArguments(node, 2, 2);
            return TextFormatter::formatNumber(number(1), text(0));
        }
        // Format(pattern, values) fills one '%' spec per value, where a spec runs from '%' to the
        // first letter after it, so '%.2f' is one spec. A spec ending in s takes the value's text;
        // any other goes to TextFormatter::formatNumber with the spec as its format. Filling stops
        // when the values run out or no complete spec remains. Each search starts from the
        // beginning of the text built so far.
        if (upper == QLatin1String("FORMAT")) {
            expectArguments(node, 2, 2);
            const QVariantList values = args.at(1).typeId() == QMetaType::QVariantList
                                            ? args.at(1).toList()
                                            : QVariantList{args.at(1)};
            QString out = text(0);
            for (const QVariant& value : values) {
                const int percent = out.indexOf(QLatin1Char('%'));
                if (percent < 0)
                    break;
                int end = percent + 1;
                while (end < out.size() && !out.at(end).isLetter())
                    ++end;
                if (end >= out.size())
                    break;
                const QString spec = out.mid(percent, end - percent + 1);
                const QString piece = spec.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)
                                          ? Expression::toText(value)
                                          : TextFormatter::formatNumber(toNumber(value), spec);
                out.replace(percent, spec.size(), piece);
            }
            return out;
        }
        // FormatDateTime(format, value): the format comes first here as well.
        if (upper == QLatin1String("FORMATDATETIME")) {
            expectArguments(node, 2, 2);
            QString formatted = TextFormatter::apply(args.at(1), TextFormatter::Kind::DateTime, text(0));
            return formatted;
        }
        // Copy(text, start[, count]) counts from 1, and a start below 1 counts as 1:
        // Copy('abcdef', 2, 3) gives 'bcd'. A start past the end, or a count of 0 or less, gives
        // empty text.
        if (upper == QLatin1String("COPY")) {
            expectArguments(node, 2, 3);
            const QString source = text(0);
            const qlonglong start = std::max<qlonglong>(integer(1), 1) - 1;
            const qlonglong count = node.items.size() > 2 ? integer(2) : source.size();
            if (start >= source.size() || count <= 0)
                return QString();
            return source.mid(start, std::min<qlonglong>(count, source.size() - start));
        }
        // Counts UTF-16 code units.
        if (upper == QLatin1String("LENGTH")) {
            expectArguments(node, 1, 1);
            return qlonglong(text(0).size());
        }
        // Pos(part, text) counts from 1 and gives 0 when there is no match: Pos('c', 'abc') is 3.
        if (upper == QLatin1String("POS")) {
            expectArguments(node, 2, 2);
            return qlonglong(text(1).indexOf(text(0)) + 1);
        }
        if (upper == QLatin1String("TRIM")) {
            expectArguments(node, 1, 1);
            return text(0).trimmed();
        }
        // These strip only the chosen end, using the same whitespace test as trimmed.
        if (upper == QLatin1String("TRIMLEFT") || upper == QLatin1String("TRIMRIGHT")) {
            expectArguments(node, 1, 1);
            QString value = text(0);
            if (upper == QLatin1String("TRIMLEFT")) {
                int i = 0;
                while (i < value.size() && value.at(i).isSpace())
                    ++i;
                return value.mid(i);
            }
            int end = int(value.size());
            while (end > 0 && value.at(end - 1).isSpace())
                --end;
            return value.left(end);
        }
        if (upper == QLatin1String("UPPERCASE")) {
            expectArguments(node, 1, 1);
            return text(0).toUpper();
        }
        if (upper == QLatin1String("LOWERCASE")) {
            expectArguments(node, 1, 1);
            return text(0).toLower();
        }
        // StringReplace(text, old, new, ...) replaces every case-sensitive occurrence; an empty
        // old text returns the text unchanged, and the result is held to MaxTextLength.
        if (upper == QLatin1String("STRINGREPLACE")) {
            expectArguments(node, 3, 4);
            if (text(1).isEmpty())
                return text(0);
            return clampText(QString(text(0)).replace(text(1), text(2)));
        }
        // Truncates first, so IntToStr(2.9) gives '2'.
        if (upper == QLatin1String("INTTOSTR")) {
            expectArguments(node, 1, 1);
            return QString::number(integer(0));
        }
        if (upper == QLatin1String("FLOATTOSTR")) {
            expectArguments(node, 1, 1);
            return displayformat::plainNumber(number(0));
        }
        // Strict: after trimming, the whole text must be an integer, so '12.5' fails, while
        // StrToFloat goes through toNumber and maps blank text to 0.
        if (upper == QLatin1String("STRTOINT")) {
            expectArguments(node, 1, 1);
            bool ok = false;
            const qlonglong value = text(0).trimmed().toLongLong(&ok);
            if (!ok)
                throw Failure{QStringLiteral("'%1' is not a valid integer").arg(text(0).left(40))};
            return value;
        }
        if (upper == QLatin1String("STRTOFLOAT")) {
            expectArguments(node, 1, 1);
            return numberValue(number(0));
        }
        if (upper == QLatin1String("VALIDINT") || upper == QLatin1String("VALIDFLOAT")) {
            expectArguments(node, 1, 1);
            bool ok = false;
            if (upper == QLatin1String("VALIDINT"))
                text(0).trimmed().toLongLong(&ok);
            else
                text(0).trimmed().toDouble(&ok);
            return ok;
        }
        // Digits are clamped to 0..15, so Round(x, -1) rounds to a whole number; through
        // roundHalfEven, Round(2.5) is 2.
        if (upper == QLatin1String("ROUND")) {
            expectArguments(node, 1, 2);
            const int digits = node.items.size() > 1 ? int(std::clamp<qlonglong>(integer(1), 0, 15)) : 0;
            return numberValue(roundHalfEven(number(0), digits));
        }
        // Both cut toward zero: Int(-2.7) is -2.
        if (upper == QLatin1String("TRUNC") || upper == QLatin1String("INT")) {
            expectArguments(node, 1, 1);
            return numberValue(std::trunc(number(0)));
        }
        // Keeps the sign: Frac(-2.75) is -0.75.
        if (upper == QLatin1String("FRAC")) {
            expectArguments(node, 1, 1);
            const double value = number(0);
            return numberValue(value - std::trunc(value));
        }
        if (upper == QLatin1String("ABS")) {
            expectArguments(node, 1, 1);
            return numberValue(std::fabs(number(0)));
        }
        // Fixed patterns in TextFormatter's date-time notation.
        if (upper == QLatin1String("DATETOSTR")) {
            expectArguments(node, 1, 1);
            return TextFormatter::apply(args.at(0), TextFormatter::Kind::DateTime,
                                        QStringLiteral("yyyy-mm-dd"));
        }
        if (upper == QLatin1String("TIMETOSTR")) {
            expectArguments(node, 1, 1);
            return TextFormatter::apply(args.at(0), TextFormatter::Kind::DateTime,
                                        QStringLiteral("hh:nn:ss"));
        }
        if (upper == QLatin1String("DATETIMETOSTR")) {
            expectArguments(node, 1, 1);
            return TextFormatter::apply(args.at(0), TextFormatter::Kind::DateTime,
                                        QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        }
        // Reached only when no user function and no built-in matched the name.
        throw Failure{QStringLiteral("%1: unknown function").arg(node.name)};
    }

    ExpressionContext& context_;
};

} // namespace

// Never throws: on a syntax error root_ stays null and error_ holds the message, and the aggregate
// list and TotalPages flag are set only when parsing succeeds.
Expression Expression::parse(const QString& text) {
    Expression result;
    result.source_ = text;
    try {
        Parser parser(text);
        NodePtr root = parser.parseAll();
        result.aggregates_ = parser.aggregates;
        result.usesTotalPages_ = parser.usesTotalPages;
        result.root_ = root;
    } catch (const Failure& failure) {
        result.error_ = failure.message;
    }
    return result;
}

// With no tree, this reports the parse error, or 'empty expression' when there is none. Any
// failure yields an invalid QVariant, and error may be null.
QVariant Expression::evaluate(ExpressionContext& context, QString* error) const {
    if (!root_) {
        if (error)
            *error = error_.isEmpty() ? QStringLiteral("empty expression") : error_;
        return {};
    }
    try {
        return Evaluator(context).eval(*root_);
    } catch (const Failure& failure) {
        if (error)
            *error = failure.message;
        return {};
    }
}

// Evaluates only the value argument of the given call; Count has none and yields an invalid
// QVariant with no error. The tree holding the call must still be alive.
QVariant Expression::evaluateArgument(const AggregateCall& call, ExpressionContext& context,
                                      QString* error) const {
    if (!call.argument)
        return {};
    try {
        return Evaluator(context).eval(*call.argument);
    } catch (const Failure& failure) {
        if (error)
            *error = failure.message;
        return {};
    }
}

QList<const AggregateCall*> Expression::aggregates() const {
    return aggregates_;
}

// Null becomes empty text. Doubles go through plainNumber and booleans become True/False; a
// date-time at exactly midnight prints as a date only, and times print as HH:mm:ss. Lists join
// their items with commas, so [1, 'a'] prints 1,a; integers and text use QVariant::toString.
QString Expression::toText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return displayformat::plainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return displayformat::formatDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0) ? displayformat::formatDate(moment.date())
                                            : displayformat::formatDateTime(moment);
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(toText(item));
        return parts.join(QLatin1Char(','));
    }
    default:
        return value.toString();
    }
}

} // namespace report
