/*
 * Tests the report expression language, the splitting of memo text into literal and bracketed
 * parts, display formatting of values, and the item-model data source. FixedContext answers field
 * lookups from one hard-coded record, three page variables and one user function, and fails every
 * aggregate. Each case's result therefore depends only on the expression text. evaluate parses,
 * runs and turns either the value or the error into one string for the tables to compare. An error
 * case passes when the result starts with its expected text.
 */
#include "Expression.h"
#include "ItemModelDataSource.h"
#include "MemoText.h"
#include "TextFormatter.h"

#include <QDate>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Answers fields from one fixed record and the page variables.
class FixedContext : public ExpressionContext {
public:
    // Only the one dataset name is known here. Field names are lowered before lookup, so CPBH and
    // "cpbh" find the same value. Unknown names set the error and return an invalid QVariant.
    QVariant field(const QString& dataSet, const QString& field, QString* error) override {
        if (dataSet != "视图") {
            *error = dataSet + ": no such dataset";
            return {};
        }
        const QVariantMap record = {
            {"cpbh", "E-01"}, {"sl", 12}, {"dj", 2.5}, {"pm", " 耳环 "}, {"rq", QDate(2026, 1, 9)}};
        const auto found = record.find(field.toLower());
        if (found == record.end()) {
            *error = dataSet + "." + field + ": no such field";
            return {};
        }
        return found.value();
    }
    QVariant variable(const QString& name, bool* found) override {
        *found = name == "Page#" || name == "TotalPages#" || name == "Page";
        return name == "TotalPages#" ? 5 : 2;
    }
    QVariant aggregate(const AggregateCall&, QString* error) override {
        *error = "no aggregates here";
        return {};
    }
    QVariant userFunction(const QString& name, const QVariantList& arguments, bool* found,
                          QString*) override {
        *found = name.compare("getfirstint", Qt::CaseInsensitive) == 0;
        return arguments.size() == 1 ? QVariant(0) : QVariant();
    }
};

QString evaluate(const QString& text) {
    FixedContext context;
    QString error;
    const QVariant value = Expression::parse(text).evaluate(context, &error);
    // A non-empty error takes precedence over the value, and the prefix lets the tables tell
    // failures from results.
    return error.isEmpty() ? Expression::toText(value) : "error: " + error;
}

} // namespace

TEST(Expression, EvaluatesTheFormsTemplatesUse) {
    // The cases trace the evaluation rules. '7 div 2 + 7 mod 2' is 3 + 1 = 4. 'a' + 1 + 2 gives
    // a12 because + with a leading text concatenates from left to right, while '3' + 4 gives 7 as
    // the numeric text is added. Round(2.5) + Round(3.5) is 2 + 4 = 6, rounding halves to even.
    // IIF(False, 1/0, 'lazy') shows that the branch not taken is never evaluated.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"视图.\"cpbh\"", "E-01"},
        {"<视图.\"cpbh\">", "E-01"},
        {"视图.CPBH", "E-01"},
        {"<视图.\"sl\"> * <视图.\"dj\">", "30"},
        {"<视图.\"sl\"> / 8", "1.5"},
        {"7 div 2 + 7 mod 2", "4"},
        {"-(2 + 3) * 2", "-10"},
        {"'编号:' + <视图.\"cpbh\">", "编号:E-01"},
        {"'a' + 1 + 2", "a12"},
        {"'3' + 4", "7"},
        {"'第' + IntToStr(<Page#>) + '页'", "第2页"},
        {"<Page#> = 2", "True"},
        {"<视图.\"sl\"> >= 12 and <视图.\"dj\"> < 3", "True"},
        {"not (1 > 2) or False", "True"},
        {"'abc' < 'abd'", "True"},
        {"1 <> 1", "False"},
        {"IIF(<视图.\"sl\"> > 10, '多', '少')", "多"},
        {"IIF(False, 1/0, 'lazy')", "lazy"},
        {"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
        {"FormatFloat('0.##', <视图.\"dj\">)", "2.5"},
        {"Format('%2.2f', [<视图.\"dj\">])", "2.50"},
        {"Format('%d件', [<视图.\"sl\">])", "12件"},
        {"Copy('ABCDEF', 2, 3)", "BCD"},
        {"Copy('ABC', 5, 3)", ""},
        {"Length('耳环')", "2"},
        {"Trim(<视图.\"pm\">)", "耳环"},
        {"UpperCase('ab') + LowerCase('CD')", "ABcd"},
        {"FloatToStr(0.1 + 0.2)", "0.3"},
        {"Round(2.5) + Round(3.5)", "6"},
        {"Round(2.345, 2)", "2.35"},
        {"Trunc(-2.7)", "-2"},
        {"Pos('C', 'ABC')", "3"},
        {"StrToInt('42') + 1", "43"},
        {"FormatDateTime('yyyy年mm月dd日', <视图.\"rq\">)", "2026年01月09日"},
        {"DateToStr(<视图.\"rq\">)", "2026-01-09"},
        {"getfirstint('select 1 from rdb$database')", "0"},
        {"GETFIRSTINT('x')", "0"},
        {"'it''s'", "it's"},
        {"'a'#13#10'b'", "a\r\nb"},
        {"<TotalPages#>", "5"},
        // Faults say what is wrong.
        {"视图.\"xxx\"", "error: 视图.xxx: no such field"},
        {"<表体.\"cpbh\">", "error: 表体: no such dataset"},
        {"1 / 0", "error: division by zero"},
        {"5 mod 0", "error: division by zero"},
        {"'x' * 2", "error: 'x' is not a number"},
        {"Nope(1)", "error: Nope: unknown function"},
        {"Copy('a')", "error: Copy: wrong number of arguments"},
        {"Unknown", "error: Unknown: unknown name"},
        {"1 +", "error: value expected at position 4 of '1 +'"},
        {"(1 + 2", "error: ')' expected"},
        {"'open", "error: unterminated text"},
        {"<视图.\"cpbh\"", "error: '>' expected"},
        {"1 2", "error: unexpected '2'"},
        {"", "error: value expected"},
        {"SUM()", "error: SUM needs a value"},
    };
    // Error cases fix only the start of the message, so extra detail after it does not fail the
    // test.
    for (const auto& c : cases) {
        const QString result = evaluate(QString::fromUtf8(c.text));
        EXPECT_TRUE(result == QString::fromUtf8(c.result) || (QByteArray(c.result).startsWith("error:") &&
                                                              result.startsWith(QString::fromUtf8(c.result))))
            << c.text << " gave " << result.toStdString();
    }
}

TEST(Expression, DeepNestingIsRefusedNotOverflowed) {
    // Each input nests tens of thousands of levels of parentheses, unary minus or not. All three
    // must be refused with a nesting error rather than exhausting the stack.
    const QString deep = QString(100000, '(') + "1" + QString(100000, ')');
    EXPECT_TRUE(evaluate(deep).contains("nested too deeply"));
    EXPECT_TRUE(evaluate(QString(100000, '-') + "1").contains("nested too deeply"));
    EXPECT_TRUE(evaluate(QString(50000, 'n').replace("n", "not ") + "1").contains("nested too deeply"));
}

TEST(Expression, AggregatesNameTheirBand) {
    const Expression expression =
        Expression::parse("SUM(<视图.\"sl\">, MasterData1, 2) + COUNT(DetailData1) + AVG(1)");
    // Aggregates are collected at parse time in source order, each with its kind, optional band
    // name, optional flags and argument expression.
    ASSERT_TRUE(expression.isValid()) << expression.parseError().toStdString();
    const auto calls = expression.aggregates();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.at(0)->kind, AggregateKind::Sum);
    EXPECT_EQ(calls.at(0)->band, "MasterData1");
    EXPECT_EQ(calls.at(0)->flags, 2);
    EXPECT_EQ(calls.at(1)->kind, AggregateKind::Count);
    EXPECT_EQ(calls.at(1)->band, "DetailData1");
    // COUNT given only a band name has no argument expression.
    EXPECT_EQ(calls.at(1)->argument, nullptr);
    // AVG(1) names no band, so its band stays empty.
    EXPECT_TRUE(calls.at(2)->band.isEmpty());
    // A quoted text where the band name belongs makes the whole parse invalid.
    EXPECT_FALSE(Expression::parse("SUM(1, 'x')").isValid());
}

TEST(MemoText, SplitsLiteralsAndBracketedExpressions) {
    struct Case {
        const char* text;
        QStringList parts; // "=" marks an expression
    } cases[] = {
        {"编号:[视图.\"cpbh\"]号", {"编号:", "=视图.\"cpbh\"", "号"}},
        {"[a][b]", {"=a", "=b"}},
        {"[IIF(<x> > 0, '[', ']')]", {"=IIF(<x> > 0, '[', ']')"}},
        {"[Format('%s', [<x>])]", {"=Format('%s', [<x>])"}},
        {"no close [here", {"no close [here"}},
        {"", {}},
    };
    // A bracket inside quoted text or nested in the expression does not end it. An unclosed
    // bracket leaves the whole text literal, and empty text yields no segments.
    for (const auto& c : cases) {
        QStringList parts;
        const MemoText memo = MemoText::parse(QString::fromUtf8(c.text));
        for (const auto& segment : memo.segments())
            parts.append((segment.isExpression ? "=" : "") + segment.text);
        EXPECT_EQ(parts, c.parts) << c.text;
    }
    // With custom delimiters "<<" and ">>", "<<x>>" becomes a single expression segment.
    const MemoText angledMemo = MemoText::parse("<<x>>", "<<", ">>");
    const auto& angled = angledMemo.segments();
    ASSERT_EQ(angled.size(), 1);
    EXPECT_TRUE(angled.at(0).isExpression);
}

// Numeric formats accept both printf-like specs and picture masks. A numeric text is formatted as
// a number, while a non-numeric one is shown unchanged. In date patterns nn and mm after hh both
// mean minutes. A Boolean format lists the false text first, then the true text, separated by a
// comma.
TEST(TextFormatter, AppliesDisplayFormats) {
    using Kind = TextFormatter::Kind;
    struct Case {
        QVariant value;
        Kind kind;
        const char* format;
        const char* shown;
    } cases[] = {
        {1234.567, Kind::Numeric, "%2.2f", "1234.57"},
        {1234.567, Kind::Numeric, "%2.2n", "1,234.57"},
        {1234.567, Kind::Numeric, "#,##0.0", "1,234.6"},
        {"15.5", Kind::Numeric, "%2.2f", "15.50"},
        {7, Kind::Numeric, "%d", "7"},
        {7, Kind::Numeric, "%5d", "    7"},
        {0.5, Kind::Numeric, "%g", "0.5"},
        {"abc", Kind::Numeric, "%2.2f", "abc"},
        {QDate(2026, 2, 3), Kind::DateTime, "yyyy-mm-dd", "2026-02-03"},
        {QDateTime(QDate(2026, 2, 3), QTime(14, 5, 9)), Kind::DateTime, "yy/m/d hh:nn:ss", "26/2/3 14:05:09"},
        {QDateTime(QDate(2026, 2, 3), QTime(9, 7)), Kind::DateTime, "hh:mm", "09:07"},
        {"2026-02-03", Kind::DateTime, "dd.mm.yyyy", "03.02.2026"},
        {true, Kind::Boolean, "否,是", "是"},
        {0, Kind::Boolean, "否,是", "否"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFormatter::apply(c.value, c.kind, c.format), QString::fromUtf8(c.shown)) << c.format;
}

TEST(ItemModelDataSource, ReadsHeadersAsFieldNamesAndRowsAsRecords) {
    // Header labels become field names matched regardless of case. A cell that was never set reads
    // back as an empty blob.
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"CPBH", "TUPIAN"});
    model.setData(model.index(0, 0), "E-01");
    model.setData(model.index(1, 0), "E-02");
    model.setData(model.index(1, 1), QByteArray("\x89PNG", 4));
    ItemModelDataSource source(&model);
    EXPECT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.fieldIndex("cpbh"), 0);
    EXPECT_EQ(source.fieldIndex("tupian"), 1);
    EXPECT_EQ(source.fieldIndex("none"), -1);
    EXPECT_EQ(source.value(1, 0).toString(), "E-02");
    EXPECT_EQ(source.blob(1, 1), QByteArray("\x89PNG", 4));
    EXPECT_TRUE(source.blob(0, 1).isEmpty());
}
