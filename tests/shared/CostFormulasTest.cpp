/*
 * Tests the cost formula functions: two expression evaluators, EvalExpression with a script
 * fallback and the stricter EvalExpressionStrict, plus the per-kind formula texts that
 * EvalCostFormula works out for one product's costs. The formula texts are shared by every call.
 * The fixture therefore loads no stored rows before and after each test, which returns each kind
 * to its default. The tests cover the parsing rules both evaluators share, how texts are
 * normalised, loaded and cleared, and how cycles, runaway rewriting and deep nesting end in
 * errors.
 */
#include "CostFormulas.h"
#include "ConversionError.h"
#include "ExpressionError.h"
#include "ExpressionEvaluator.h"

#include <gtest/gtest.h>

using namespace costformulas;

namespace {

class CostFormulasTest : public ::testing::Test {
protected:
    void SetUp() override { LoadStoredFormulas({}); }
    void TearDown() override { LoadStoredFormulas({}); }

    // The product of the worked example: labour 10, parts 20, coefficient 30, every rate 5,
    // added value 1, net cost 33.
    static float example(int kind, float barcode = 2, float defaultBarcode = 0,
                         FormulaEvaluator evaluator = FormulaEvaluator::WithScriptFallback) {
        // kind picks the formula; the cases vary only the barcode, the default barcode and the
        // evaluator.
        return EvalCostFormula(kind, 30, 5, 10, 20, 33, 1, barcode, defaultBarcode, 5, 5, 5, evaluator);
    }
};

// For a kind-0 expression, tells which evaluators must give a value and which exception each must
// throw otherwise.
enum class Outcome {
    Value,       // both evaluators give the value
    ScriptValue, // only the script fallback reads it; the strict form cannot
    NoNumber,    // the script fallback fails, the strict form cannot read it
    Arithmetic,  // both raise an arithmetic error
};

struct Case {
    const char* expression; // evaluated when kind is 0
    int kind;               // else the formula of this kind for the worked example
    float barcode;
    float defaultBarcode;
    double expected;
    // The flag both evaluators must leave: 1 for texts with a stray closing bracket, 0 elsewhere.
    quint8 flag;
    Outcome outcome;
};

// Operators of equal rank work left to right, and powers chain from the left, so 2^3^2 is (2^3)^2
// = 64 and 8/2*4 is 16. A stray closing bracket sets the flag and gives 0, a trailing operator or
// an unknown name leaves the value before it (2+a gives 2, 2*3+ gives 6), and empty text gives 0.
// Kind 4 is the kind-3 value 39.6 times the barcode plus the added value 1: a barcode of 2 gives
// 80.2, 0 or 0.0009 falls back to the default 3 for 119.8, and 1.237 counts as 1.24.
const Case cases[] = {
    {"2+3*4", 0, 0, 0, 14, 0, Outcome::Value},
    {"(2+3)*4", 0, 0, 0, 20, 0, Outcome::Value},
    {"2^3^2", 0, 0, 0, 64, 0, Outcome::Value},
    {"8/2*4", 0, 0, 0, 16, 0, Outcome::Value},
    {"10-4-3", 0, 0, 0, 3, 0, Outcome::Value},
    {"1-7+1", 0, 0, 0, -5, 0, Outcome::Value},
    {"(0-6)+1", 0, 0, 0, -5, 0, Outcome::Value},
    {"1+(0-3)*2", 0, 0, 0, -5, 0, Outcome::Value},
    {"-(3+4)", 0, 0, 0, -7, 0, Outcome::Value},
    {"2*-3", 0, 0, 0, -6, 0, Outcome::Value},
    {"0.1+0.2", 0, 0, 0, 0.3, 0, Outcome::Value},
    {"3)", 0, 0, 0, 0, 1, Outcome::Value},
    {"(2)+3)", 0, 0, 0, 0, 1, Outcome::Value},
    {"2+a", 0, 0, 0, 2, 0, Outcome::Value},
    {"2*3+", 0, 0, 0, 6, 0, Outcome::Value},
    {"(2+3)*", 0, 0, 0, 5, 0, Outcome::Value},
    {"", 0, 0, 0, 0, 0, Outcome::Value},
    {"0x10", 0, 0, 0, 16, 0, Outcome::ScriptValue},
    {"abc", 0, 0, 0, 0, 0, Outcome::NoNumber},
    {"(2+3", 0, 0, 0, 0, 0, Outcome::NoNumber},
    {"1/0", 0, 0, 0, 0, 0, Outcome::Arithmetic},
    {"1/(2-2)", 0, 0, 0, 0, 0, Outcome::Arithmetic},
    {nullptr, 1, 2, 0, 3, 0, Outcome::Value},
    {nullptr, 2, 2, 0, 33, 0, Outcome::Value},
    {nullptr, 3, 2, 0, 39.6, 0, Outcome::Value},
    {nullptr, 4, 2, 0, 80.2, 0, Outcome::Value},
    {nullptr, 4, 0, 3, 119.8, 0, Outcome::Value},
    {nullptr, 4, 0.0009f, 3, 119.8, 0, Outcome::Value},
    {nullptr, 4, 1.237f, 0, 39.6 * 1.24 + 1, 0, Outcome::Value},
    {nullptr, 5, 2, 0, 0, 0, Outcome::Value},
};

} // namespace

TEST_F(CostFormulasTest, EvaluatesExpressionsAndFormulasAsTheOfficeExpects) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression ? c.expression : qPrintable(QString("formula %1").arg(c.kind)));
        // A null expression marks a formula case, checked against the same value with both
        // evaluators.
        if (!c.expression) {
            EXPECT_FLOAT_EQ(example(c.kind, c.barcode, c.defaultBarcode), float(c.expected));
            EXPECT_FLOAT_EQ(example(c.kind, c.barcode, c.defaultBarcode, FormulaEvaluator::Strict),
                            float(c.expected));
            continue;
        }
        // The flags start at 7, so a 0 afterwards proves the evaluator wrote it.
        quint8 flag = 7;
        quint8 strictFlag = 7;
        switch (c.outcome) {
        case Outcome::Value:
            // The two evaluators are compared at float and double precision, so 0.1+0.2 must equal
            // 0.3 in each.
            EXPECT_FLOAT_EQ(EvalExpression(c.expression, flag), float(c.expected));
            EXPECT_DOUBLE_EQ(EvalExpressionStrict(c.expression, strictFlag), c.expected);
            EXPECT_EQ(flag, c.flag);
            EXPECT_EQ(strictFlag, c.flag);
            break;
        case Outcome::ScriptValue:
            EXPECT_FLOAT_EQ(EvalExpression(c.expression, flag), float(c.expected));
            EXPECT_THROW(EvalExpressionStrict(c.expression, strictFlag), ConversionError);
            break;
        case Outcome::NoNumber:
            EXPECT_THROW(EvalExpression(c.expression, flag), ExpressionError);
            EXPECT_THROW(EvalExpressionStrict(c.expression, strictFlag), ConversionError);
            break;
        case Outcome::Arithmetic:
            EXPECT_THROW(EvalExpression(c.expression, flag), ExpressionError);
            EXPECT_THROW(EvalExpressionStrict(c.expression, strictFlag), ExpressionError);
            break;
        }
    }
}

TEST_F(CostFormulasTest, StoresNormalisedTextsAndLoadsTheStoredRows) {
    // Blank text is not stored; the kind keeps its default formula.
    SetCostFormula(1, "   ");
    EXPECT_EQ(GetCostFormulaText(1), DefaultCostFormula(1));
    // Full-width brackets and signs, ÷, × and the 『』 brackets become their ASCII forms and the
    // surrounding spaces go, giving the text checked below.
    SetCostFormula(3, " （管理费率＋100）÷100×净成本－『附加值』＝ ");
    EXPECT_EQ(GetCostFormulaText(3), "(管理费率+100)/100*净成本-[附加值]=");
    // Kinds 0 and 5 hold no formula, so setting them stores nothing and their text stays empty.
    SetCostFormula(0, "1");
    SetCostFormula(5, "1");
    EXPECT_EQ(GetCostFormulaText(0), "");
    EXPECT_EQ(GetCostFormulaText(5), "");

    // A 1 followed by 119 copies of +1 is 239 characters, more than the 232 kept on loading.
    const QString longFormula = "1" + QString("+1").repeated(119);
    // Only rows whose first value trims to Velkexp count, and the text after Velk<n>= becomes
    // formula n. The Other row and the lower-case velk4 are ignored, and a later row for a kind
    // replaces an earlier one. Kinds with no accepted row return to their defaults, which also
    // drops the text set for kind 3 above.
    LoadStoredFormulas({
        {"Velkexp", "Velk1=制费系数/50*人工费"},
        {"Velkexp   ", "Velk3=" + longFormula},
        {"Other", "Velk2=7"},
        {"Velkexp", "velk4=7"},
        {"Velkexp", "Velk1=2*人工费"},
    });
    EXPECT_EQ(GetCostFormulaText(1), "2*人工费");
    EXPECT_EQ(GetCostFormulaText(2), DefaultCostFormula(2));
    EXPECT_EQ(GetCostFormulaText(3), longFormula.left(232));
    EXPECT_EQ(GetCostFormulaText(4), DefaultCostFormula(4));

    // Clearing leaves every kind empty rather than at its default, and an empty formula evaluates
    // to 0.
    ClearCostFormulas();
    EXPECT_EQ(GetCostFormulaText(1), "");
    EXPECT_FLOAT_EQ(example(1), 0);
}

// Stored formulas that name each other in a circle, and texts that once hung or crashed the
// evaluator, end in an error the caller can show.
// The user reads why a formula cannot be worked out, in words of the program's language.
TEST_F(CostFormulasTest, ArithmeticErrorsSayWhatIsWrongInChinese) {
    // The strict evaluator's messages quote the text: a zero divisor for 0.00/0, raised as
    // ExpressionError, and not a valid number for abc, raised as ConversionError.
    const struct {
        const char* expression;
        const char* says;
    } cases[] = {
        {"0.00/0", "“0.00/0”中除数为零"},
        {"abc", "“abc”不是有效的数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        quint8 flag = 0;
        QString said;
        try {
            EvalExpressionStrict(QString::fromUtf8(c.expression), flag);
        } catch (const ExpressionError& error) {
            said = error.message();
        } catch (const ConversionError& error) {
            said = error.message();
        }
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
}

TEST_F(CostFormulasTest, CircularFormulasAndRunawayTextsFailWithAnError) {
    struct Cycle {
        const char* formula1;
        const char* formula3;
        int kind;
        const char* message;
    };
    // Each row sets formulas 1 and 3 and evaluates one kind; the message must show the chain of
    // formula names from the evaluated one to the name met a second time.
    const Cycle cycles[] = {
        {"制造费+1", "", 1, "制造费 → 制造费"},
        {"制造费+1", "", 2, "净成本 → 制造费 → 制造费"},
        {"总成本/10", "制造费*2", 4, "条码价 → 总成本 → 制造费 → 总成本"},
        {"", "总成本", 3, "总成本 → 总成本"},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.message);
        SetCostFormula(1, c.formula1);
        SetCostFormula(3, c.formula3);
        // Both evaluators must report the cycle as a FormulaCycle error rather than looping.
        for (FormulaEvaluator evaluator : {FormulaEvaluator::WithScriptFallback, FormulaEvaluator::Strict}) {
            try {
                example(c.kind, 2, 0, evaluator);
                ADD_FAILURE() << "no error";
            } catch (const ExpressionError& error) {
                EXPECT_EQ(error.kind(), ExpressionError::Kind::FormulaCycle);
                EXPECT_TRUE(error.message().contains(c.message)) << error.what();
            }
        }
    }

    // A negative value after something that is no number rewrote to the same text for ever.
    for (const char* runaway : {"x-4", "a+-4", "1+a-4"}) {
        SCOPED_TRACE(runaway);
        quint8 flag = 0;
        // Each text pairs a name that is no number with a minus sign; both evaluators must end
        // with an error.
        EXPECT_THROW(EvalExpression(runaway, flag), ExpressionError);
        EXPECT_THROW(EvalExpressionStrict(runaway, flag), ConversionError);
    }
    // Deep nesting ran the stack out.
    const QString deep = QString("(").repeated(100000) + "1" + QString(")").repeated(100000);
    quint8 flag = 0;
    try {
        EvalExpressionStrict(deep, flag);
        ADD_FAILURE() << "no error";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.kind(), ExpressionError::Kind::Nesting);
    }
    EXPECT_DOUBLE_EQ(EvalExpressionStrict(QString("(").repeated(50) + "1" + QString(")").repeated(50), flag),
                     1);
}
