/*
 * Builds a rule for each column from the DDL scripts stored as resources, and applies it to a
 * form's value before that value is written. readSchema parses CREATE TABLE bodies and ALTER TABLE
 * … ADD clauses into Column records keyed by lower-case "table.column". schemaColumns loads these
 * once for the whole program. ruleOf turns a Column into a Rule and narrows a number column's type
 * range by the Ranges table. check throws FieldRefused for a value that breaks its rule. Forms
 * register their bindings through noteForm, under a mutex, and missingRules lists the columns of a
 * binding that lack a schema entry or, for number columns, a range.
 */
#include "FieldRules.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "Gbk.h"

namespace fieldrules {

namespace {

// Infinity lets an entry leave one side to the column's type: ruleOf intersects with max and min,
// so -Unbounded keeps the type's own minimum.
constexpr double Unbounded = std::numeric_limits<double>::infinity();

// The ranges the business gives a number column beyond what its type holds. Every number column a
// form writes is listed: a new one needs a decision, and the census of the forms asks for it.
// Quantities, prices, fees, weights and amounts paid have no negative; what is owed may go either
// way. A receipt's quantity is typed positive: a return books it negated itself.
struct Range {
    const char* table;
    const char* column;
    double minimum;
    double maximum;
};
// Searched linearly by rangeOf, with keys lower-cased on both sides. If the same key were listed
// twice, only the first entry would count.
const Range Ranges[] = {
    // 配件 (parts)
    {"ljxinxib", "hsl", 0, Unbounded},
    {"ljxinxib", "bll", 0, Unbounded},
    {"ljxinxib", "yxts", 0, Unbounded},
    {"ljxinxib", "aqcl", 0, Unbounded},
    {"ljxinxib", "bhd", 0, Unbounded},
    {"ljxinxib", "jjpl", 0, Unbounded},
    {"ljxinxib", "bzjj", 0, Unbounded},
    {"ljxinxib", "rgf", -Unbounded, Unbounded},
    {"ljxinxib", "zfei", 0, Unbounded},
    {"ljxinxib", "zliang", 0, Unbounded},
    {"ljxinxib", "jgf", 0, Unbounded},
    {"ljxinxib", "bzcb", 0, Unbounded},
    // 供应商 (suppliers)
    {"gysbiao", "ljjy", 0, Unbounded},
    {"gysbiao", "wfk", -Unbounded, Unbounded},
    // 产品 (products)
    {"bombiao", "danj", 0, Unbounded},
    {"bombiao", "ddf", 0, Unbounded},
    {"bombiao", "rgf", 0, Unbounded},
    {"bombiao", "qtf", 0, Unbounded},
    {"bombiao", "qtft", 0, Unbounded},
    {"pjyyb", "shul", 0, Unbounded},
    {"pjyyb", "shaol", 0, Unbounded},
    {"pjyyb", "danjia", 0, Unbounded},
    {"gyyyb", "gxsj", 0, Unbounded},
    {"gyyyb", "gongjia", 0, Unbounded},
    // 客户 (customers)
    {"customertable", "cstwfk", -Unbounded, Unbounded},
    {"customertable", "cstljjy", 0, Unbounded},
    // 订单 (order header and lines)
    {"ordertable", "odzk", 0, Unbounded},
    {"ordertable", "oddj", 0, Unbounded},
    {"orderdtltable", "cpmc", 0, Unbounded},
    {"orderdtltable", "cpdj", 0, Unbounded},
    {"orderdtltable", "cpxj", 0, Unbounded},
    // 电镀录入单, 生产总单 (plating documents)
    {"diandub", "shuliang", 0, Unbounded},
    {"diandub", "shoudaoshuliang", 0, Unbounded},
    {"diandub", "diandufei", 0, Unbounded},
    {"diandub", "cipinshuliang", 0, Unbounded},
    {"diandub", "diushibaofei", 0, Unbounded},
    {"diandub", "peichangdanjia", 0, Unbounded},
    {"dianduh", "zong", 0, Unbounded},
    // 配件入库 (parts receipts)
    {"ckrkb", "rksl", 0, Unbounded},
    {"ckrkb", "rkdj", 0, Unbounded},
};

// Lower-casing both parts makes every lookup ignore letter case, so "LJXINXIB.HSL" and
// "ljxinxib.hsl" find the same rule.
QString keyOf(const QString& table, const QString& column) {
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

// Strips one pair of surrounding double quotes. The size test keeps a lone '"' unchanged, since
// that character both starts and ends it.
QString unquoted(QString name) {
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() > 1)
        return name.mid(1, name.size() - 2);
    return name;
}

// Tried in order: character types with a length, then NUMERIC/DECIMAL with a precision and an
// optional scale, then the first word alone. For example, "NUMERIC(15,2) NOT NULL" gives Number
// with precision 15 and scale 2. A missing scale captures an empty string, which toInt reads as 0.
// "VARCHAR" without a length, and BLOB, stay Kind::Other.
Column columnOf(const QString& declared) {
    static const QRegularExpression text(QStringLiteral("^(?:VARCHAR|CHAR|CHARACTER\\s+VARYING|CHARACTER|"
                                                        "NCHAR|NATIONAL\\s+CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression exact(
        QStringLiteral("^(?:NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("^([A-Za-z]+)(?:\\s+(PRECISION))?"));
    Column column;
    column.type = declared.simplified();
    if (const auto match = text.match(declared); match.hasMatch()) {
        column.kind = Kind::Text;
        column.length = match.captured(1).toInt();
        return column;
    }
    if (const auto match = exact.match(declared); match.hasMatch()) {
        column.kind = Kind::Number;
        column.precision = match.captured(1).toInt();
        column.scale = match.captured(2).toInt();
        return column;
    }
    // A declaration that does not start with a letter captures nothing here, so it also stays
    // Other.
    const QString type = word.match(declared).captured(1).toUpper();
    if (type == u"SMALLINT" || type == u"INTEGER" || type == u"INT" || type == u"BIGINT")
        column.kind = Kind::Integer;
    else if (type == u"DOUBLE" || type == u"FLOAT" || type == u"REAL")
        column.kind = Kind::Number;
    else if (type == u"DATE" || type == u"TIME" || type == u"TIMESTAMP")
        column.kind = Kind::Date;
    return column;
}

// The items of a column list: split at the commas outside parentheses.
QStringList topLevelItems(QStringView body) {
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            items << body.mid(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    items << body.mid(start).trimmed().toString();
    return items;
}

void addColumn(QHash<QString, Column>& columns, const QString& table, const QString& item) {
    // Items that start with a table-constraint keyword are not columns and are ignored. The rest
    // of the item after the name is taken as the declared type.
    static const QRegularExpression nameAndType(QStringLiteral("^(\"[^\"]+\"|[\\w$]+)\\s+(.+)$"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QStringList notColumns{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                        QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                        QStringLiteral("CHECK")};
    const auto match = nameAndType.match(item);
    if (!match.hasMatch() || notColumns.contains(match.captured(1).toUpper()))
        return;
    // insert replaces an earlier entry with the same key. readSchema processes all CREATE TABLE
    // bodies before any ALTER TABLE, so an added column's declaration overrides one of the same
    // name.
    columns.insert(keyOf(table, unquoted(match.captured(1))), columnOf(match.captured(2)));
}

QString withoutComments(const QString& ddl) {
    static const QRegularExpression lineComment(QStringLiteral("--[^\\n]*"));
    static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    // Block comments are removed first, so a "--" inside a block comment goes with the block and
    // does not cut off the text after it.
    return QString(ddl).remove(blockComment).remove(lineComment);
}

// A function-local static, so the resources are parsed once, on the first call, in a thread-safe
// way. Folders are read main first, then picture, and files in name order. Because QHash::insert
// replaces existing keys, a later file wins when two files declare the same table.column.
const QHash<QString, Column>& schemaColumns() {
    // The DDL both databases are made from, carried inside the programs.
    static const QHash<QString, Column> columns = [] {
        QHash<QString, Column> all;
        for (const char* folder : {":/schema/main", ":/schema/picture"}) {
            QDir dir(QString::fromLatin1(folder));
            for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
                QFile file(dir.filePath(name));
                if (!file.open(QIODevice::ReadOnly)) {
                    qWarning("field rules: cannot read %s", qUtf8Printable(file.fileName()));
                    continue;
                }
                all.insert(readSchema(QString::fromUtf8(file.readAll())));
            }
        }
        if (all.isEmpty())
            qWarning("field rules: no schema inside the program");
        return all;
    }();
    return columns;
}

// The values a column's type holds; a double keeps 15 digits, a float 7.
std::pair<double, double> typeRange(const Column& column) {
    const QString type = column.type.toUpper();
    if (column.kind == Kind::Integer) {
        if (type.startsWith(u"SMALLINT"))
            return {-32768, 32767};
        if (type.startsWith(u"BIGINT"))
            return {-999999999999999999.0, 999999999999999999.0};
        return {-2147483648.0, 2147483647.0};
    }
    if (column.precision > 0) {
        const double largest =
            std::pow(10.0, column.precision - column.scale) - std::pow(10.0, -column.scale);
        return {-largest, largest};
    }
    if (type.startsWith(u"FLOAT") || type.startsWith(u"REAL"))
        return {-9999999.0, 9999999.0};
    return {-999999999999999.0, 999999999999999.0};
}

// The key of each entry is rebuilt on every call, which is a linear scan over the whole table.
const Range* rangeOf(const QString& key) {
    for (const Range& range : Ranges)
        if (keyOf(QLatin1String(range.table), QLatin1String(range.column)) == key)
            return &range;
    return nullptr;
}

QString shownNumber(double value) {
    return displayformat::plainNumber(value);
}

// Both statics are reached only through noteForm and notedForms, which lock this mutex before
// touching the list.
QMutex& formsMutex() {
    static QMutex mutex;
    return mutex;
}

std::vector<FormBinding>& forms() {
    static std::vector<FormBinding> noted;
    return noted;
}

} // namespace

// For each CREATE TABLE, the scan starts just after the opening parenthesis at depth 1 and stops
// one past the parenthesis that closes it. That is why the body's length is end − 1 − start: it
// leaves the closing ')' out.
QHash<QString, Column> readSchema(const QString& ddl) {
    static const QRegularExpression createTable(
        QStringLiteral("\\bCREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?TABLE\\s+(\"[^\"]+\"|[\\w$]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addColumn(
        QStringLiteral("\\bALTER\\s+TABLE\\s+(\"[^\"]+\"|[\\w$]+)\\s+ADD\\s+([^;]+);"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = withoutComments(ddl);
    QHash<QString, Column> columns;
    for (auto it = createTable.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString table = unquoted(match.captured(1));
        int depth = 1;
        qsizetype end = match.capturedEnd();
        for (; end < text.size() && depth > 0; ++end) {
            if (text.at(end) == u'(')
                ++depth;
            else if (text.at(end) == u')')
                --depth;
        }
        const QStringView body = QStringView(text).mid(match.capturedEnd(), end - 1 - match.capturedEnd());
        for (const QString& item : topLevelItems(body))
            fieldrules::addColumn(columns, table, item);
    }
    for (auto it = addColumn.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        fieldrules::addColumn(columns, unquoted(match.captured(1)), match.captured(2).trimmed());
    }
    return columns;
}

// Text columns get their byte room. Number columns get their type's range, intersected with the
// Ranges entry if there is one. For example, bombiao.danj declared DOUBLE gives 0 to fifteen
// nines, with ranged set. Date and Other rules keep 0 and 0, which check never uses.
std::optional<Rule> ruleOf(const QString& table, const QString& column) {
    const QString key = keyOf(table, column);
    const auto found = schemaColumns().constFind(key);
    if (found == schemaColumns().cend())
        return std::nullopt;
    Rule rule;
    rule.kind = found->kind;
    if (rule.kind == Kind::Text)
        rule.bytes = found->length;
    if (rule.kind == Kind::Integer || rule.kind == Kind::Number) {
        std::tie(rule.minimum, rule.maximum) = typeRange(*found);
        if (const Range* range = rangeOf(key)) {
            rule.ranged = true;
            rule.minimum = std::max(rule.minimum, range->minimum);
            rule.maximum = std::min(rule.maximum, range->maximum);
        }
    }
    return rule;
}

// Lists every entry in Ranges, including any that the schema does not contain.
QStringList rangedColumns() {
    QStringList columns;
    for (const Range& range : Ranges)
        columns << keyOf(QLatin1String(range.table), QLatin1String(range.column));
    return columns;
}

// Checks run in this order: NULL passes, then a column without a rule passes. For text,
// encodability is tested before length so that the message can name the offending character.
// Length is counted in GBK bytes, and the quoted text starts at the first character that no longer
// fits, taking both halves of a surrogate pair so the character is whole.
void check(const QString& table, const QString& column, const QVariant& value, const QString& caption) {
    if (value.isNull())
        return;
    const std::optional<Rule> rule = ruleOf(table, column);
    if (!rule)
        return;
    // refuse always throws, so the lines after each call run only when the test passed; for
    // example, *parsed is read only when parsing succeeded.
    const auto refuse = [&](const QString& message) { throw FieldRefused(message, table, column); };
    if (rule->kind == Kind::Text) {
        const QString text = value.toString();
        if (const QString lacking = gbk::firstUnencodable(text); !lacking.isEmpty())
            refuse(QStringLiteral("%1含有数据库无法保存的字符“%2”，请删去或换成别的字再保存。")
                       .arg(caption, lacking));
        const int bytes = gbk::byteLength(text);
        if (bytes > rule->bytes) {
            const QString fitting = gbk::limit(text, rule->bytes);
            refuse(QStringLiteral("%1最多%2个字节（一个汉字算两个字节），现有%3个字节，从“%4”起放不下。")
                       .arg(caption)
                       .arg(rule->bytes)
                       .arg(bytes)
                       .arg(text.mid(fitting.size(), text.at(fitting.size()).isHighSurrogate() ? 2 : 1)));
        }
        return;
    }
    if (rule->kind != Kind::Integer && rule->kind != Kind::Number)
        return;
    double number = 0;
    QString shown;
    if (value.typeId() == QMetaType::QString) {
        shown = value.toString().trimmed();
        if (shown.isEmpty())
            return;
        const std::optional<double> parsed = fieldnumbers::parseNumber(shown);
        if (!parsed)
            refuse(QStringLiteral("“%1”不是有效的数值（%2）").arg(shown, caption));
        number = *parsed;
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            refuse(QStringLiteral("%1不是有效的数值。").arg(caption));
        shown = shownNumber(number);
    }
    // The fraction test comes first: −2.5 in an integer column reports the fraction, not the
    // negative.
    if (rule->kind == Kind::Integer && number != std::floor(number))
        refuse(QStringLiteral("%1必须是整数（“%2”）。").arg(caption, shown));
    // A column whose minimum is 0 gets the plainer "cannot be negative" message; for example, −1
    // in ckrkb.rksl. Other out-of-range values, such as 1e16 in a DOUBLE column, get the message
    // that quotes both bounds.
    if (number < rule->minimum && rule->minimum == 0)
        refuse(QStringLiteral("%1不能为负数（“%2”）。").arg(caption, shown));
    if (number < rule->minimum || number > rule->maximum)
        refuse(QStringLiteral("%1“%2”超出允许的范围：应在%3到%4之间。")
                   .arg(caption, shown, shownNumber(rule->minimum), shownNumber(rule->maximum)));
}

// A binding equal in form, table and column order to one already noted is skipped, so a form
// created many times is recorded once.
void noteForm(const FormBinding& binding) {
    QMutexLocker lock(&formsMutex());
    for (const FormBinding& noted : forms())
        if (noted.form == binding.form && noted.table == binding.table && noted.columns == binding.columns)
            return;
    forms().push_back(binding);
}

// Returns a copy, so the caller iterates over it without holding the lock.
std::vector<FormBinding> notedForms() {
    QMutexLocker lock(&formsMutex());
    return forms();
}

// Text, date and other columns found in the schema are never reported: only number columns need an
// entry in Ranges.
QStringList missingRules(const FormBinding& binding) {
    QStringList missing;
    for (const QString& column : binding.columns) {
        const std::optional<Rule> rule = ruleOf(binding.table, column);
        const QString where = QStringLiteral("%1: %2.%3").arg(binding.form, binding.table, column);
        if (!rule)
            missing << where + QStringLiteral(" is not in the schema");
        else if ((rule->kind == Kind::Integer || rule->kind == Kind::Number) && !rule->ranged)
            missing << where + QStringLiteral(" has no range in the table of ranges");
    }
    return missing;
}

} // namespace fieldrules
