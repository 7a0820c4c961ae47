/*
 * Keeps the four formula texts in a process-wide array indexed by kind and evaluates one for a
 * product. Each variable name in the text is replaced by a formatted value, then references to 制造费
 * and 总成本 are replaced by recursively evaluating formulas 1 and 3. The remaining arithmetic text
 * goes to EvalExpressionStrict or EvalExpression. LoadStoredFormulas picks the texts of the
 * Velkexp rows and passes each slot's text through StoredFormulaText and SetCostFormula.
 */
#include "CostFormulas.h"

#include "DisplayFormat.h"
#include "ExpressionError.h"
#include "ExpressionEvaluator.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace costformulas {

namespace {

// Every indexed access checks validKind first; only ClearCostFormulas walks all five entries.
std::array<QString, 5> formulaSlots; // index 0 unused

bool validKind(int kind) {
    return kind >= ManufacturingFeeFormula && kind <= LabelPriceFormula;
}

// What each formula yields, as its value is named inside other formulas.
QString resultName(int kind) {
    switch (kind) {
    case ManufacturingFeeFormula:
        return "制造费";
    case NetCostFormula:
        return "净成本";
    case TotalCostFormula:
        return "总成本";
    // Reached only with kind 4 here, since callers pass kinds 1..4.
    default:
        return "条码价";
    }
}

struct ProductValues {
    int manufacturingCoefficient;
    int managementRate;
    float labourCost;
    float partsCost;
    float netCost;
    float addedValue;
    float barcodeCoefficient; // already settled against the default
    int financeRate;
    int salesRate;
    int taxRate;
};

QString money(float value) {
    return displayformat::formatNumber(value, "0.00");
}

// Narrows the strict evaluator's double to float, raising instead of yielding an infinity when it
// does not fit.
float single(double value, const QString& formula) {
    if (std::fabs(value) > FLT_MAX)
        throw ExpressionError(ExpressionError::Kind::Arithmetic, QStringLiteral("“%1”的值太大").arg(formula));
    return float(value);
}

// chain holds the formulas being evaluated, outermost first, so that formulas naming each other
// in a circle end in an error instead of recursing without end.
float evalFormula(int kind, const ProductValues& values, FormulaEvaluator evaluator, QList<int>& chain) {
    if (!validKind(kind))
        return 0;
    QString text = formulaSlots[kind];
    text.replace("人工费", money(values.labourCost));
    text.replace("配件费", money(values.partsCost));
    // 净成本 takes the netCost argument rather than formula 2's value, so only 制造费 and 总成本 are
    // evaluated recursively below.
    text.replace("净成本", money(values.netCost));
    text.replace("附加值", money(values.addedValue));
    text.replace("条码系数", money(values.barcodeCoefficient));
    text.replace("制费系数", QString::number(values.manufacturingCoefficient));
    text.replace("管理费率", QString::number(values.managementRate));
    text.replace("财务费率", QString::number(values.financeRate));
    text.replace("销售费率", QString::number(values.salesRate));
    text.replace("税务费率", QString::number(values.taxRate));

    chain.append(kind);
    // Example of a circle: formula 3 mentions 制造费 and formula 1 mentions 总成本; evaluating 3 makes
    // chain [3], then evaluating 1 makes [3,1], finds 3 in it and raises "总成本 → 制造费 → 总成本".
    for (int inner : {ManufacturingFeeFormula, TotalCostFormula}) {
        QString name = resultName(inner);
        if (!text.contains(name))
            continue;
        if (chain.contains(inner)) {
            QStringList names;
            for (int k : chain)
                names << resultName(k);
            names << name;
            throw ExpressionError(ExpressionError::Kind::FormulaCycle,
                                  QString("成本公式循环引用：%1，无法计算。").arg(names.join(" → ")));
        }
        // The inner value enters this text with two decimals, like the plain costs; every
        // occurrence of the name gets the same value from one evaluation.
        text.replace(name, money(evalFormula(inner, values, evaluator, chain)));
    }
    chain.removeLast();

    // The evaluators return 0 when they set this flag for a ')' with no '('; the flag is not
    // passed to the caller.
    quint8 unbalanced = 0;
    if (evaluator == FormulaEvaluator::Strict)
        return single(EvalExpressionStrict(text, unbalanced), text);
    return EvalExpression(text, unbalanced);
}

} // namespace

QString DefaultCostFormula(int kind) {
    switch (kind) {
    case ManufacturingFeeFormula:
        return "制费系数/100*人工费";
    case NetCostFormula:
        return "人工费+配件费+制造费";
    case TotalCostFormula:
        return "(管理费率+财务费率+销售费率+税务费率+100)/100*净成本";
    case LabelPriceFormula:
        return "总成本*条码系数+附加值";
    default:
        return {};
    }
}

void SetCostFormula(int kind, const QString& text) {
    if (!validKind(kind))
        return;
    QString normalised;
    normalised.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            normalised += c;
    static const std::pair<const char16_t*, const char*> fullWidth[] = {
        {u"＋", "+"}, {u"－", "-"}, {u"×", "*"},  {u"÷", "/"},  {u"（", "("},
        {u"）", ")"}, {u"『", "["}, {u"』", "]"}, {u"＝", "="},
    };
    for (const auto& [wide, ascii] : fullWidth)
        normalised.replace(QString::fromUtf16(wide), QLatin1String(ascii));
    // A text of only blanks becomes empty here and so stores the default. Example: "人工费 ＋ 配件费" is
    // stored as "人工费+配件费".
    formulaSlots[kind] = normalised.isEmpty() ? DefaultCostFormula(kind) : normalised;
}

QString GetCostFormulaText(int kind) {
    return validKind(kind) ? formulaSlots[kind] : QString();
}

void ClearCostFormulas() {
    for (QString& slot : formulaSlots)
        slot.clear();
}

void LoadStoredFormulas(const QList<QPair<QString, QString>>& rows) {
    QStringList texts;
    for (const auto& [name, text] : rows) {
        // The name column may come blank-padded; the settings query matches it without them.
        QStringView trimmedName = QStringView(name);
        // Only trailing spaces are removed, so a name with a leading blank does not count as
        // Velkexp.
        while (trimmedName.endsWith(' '))
            trimmedName.chop(1);
        if (trimmedName == QLatin1String("Velkexp"))
            texts.append(text);
    }
    // A kind with no stored row gets an empty text, which SetCostFormula turns into the default;
    // that is how the defaults come first.
    for (int kind = ManufacturingFeeFormula; kind <= LabelPriceFormula; ++kind)
        SetCostFormula(kind, StoredFormulaText(texts, kind));
}

QString StoredFormulaText(const QStringList& rowTexts, int kind) {
    // Example: "Velk2=人工费+配件费" gives "人工费+配件费"; the loop does not stop at a match, so the last
    // matching row is kept.
    const QString prefix = QString("Velk%1=").arg(kind);
    QString found;
    for (const QString& text : rowTexts)
        if (text.startsWith(prefix))
            found = text.mid(prefix.size(), StoredFormulaLength);
    return found;
}

float EvalCostFormula(int kind, int manufacturingCoefficient, int managementRate, float labourCost,
                      float partsCost, float netCost, float addedValue, float barcodeCoefficient,
                      float defaultBarcodeCoefficient, int financeRate, int salesRate, int taxRate,
                      FormulaEvaluator evaluator) {
    ProductValues values{manufacturingCoefficient,
                         managementRate,
                         labourCost,
                         partsCost,
                         netCost,
                         addedValue,
                         barcodeCoefficient < 0.001 ? defaultBarcodeCoefficient : barcodeCoefficient,
                         financeRate,
                         salesRate,
                         taxRate};
    // A new chain for each top-level call, so a circle is detected only within one evaluation.
    QList<int> chain;
    return evalFormula(kind, values, evaluator, chain);
}

} // namespace costformulas
