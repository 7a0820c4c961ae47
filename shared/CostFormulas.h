#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The four cost and price formulas: user-editable texts with Chinese variable names, filled with
// the values of one product and evaluated. The slots are process-wide and written only while the
// settings load (LoadStoredFormulas) and by the formula editor.
namespace costformulas {

enum CostFormulaKind : int {
    ManufacturingFeeFormula = 1, // 制造费
    NetCostFormula = 2,          // 净成本
    TotalCostFormula = 3,        // 总成本
    LabelPriceFormula = 4,       // 条码价
};

// Which evaluator fills a formula's value: the label module evaluates strictly.
enum class FormulaEvaluator { WithScriptFallback, Strict };

// The formula a slot holds when nothing else is stored.
QString DefaultCostFormula(int kind);

// Stores text in slot kind (1..4; other kinds change nothing) after removing every blank and
// writing full-width operators and brackets in their ASCII forms. A text that is empty then
// stores the default formula.
void SetCostFormula(int kind, const QString& text);

// The text of slot 1..4; nothing for any other kind.
QString GetCostFormulaText(int kind);

// Empties all four slots (an empty slot evaluates to 0), as at program end.
void ClearCostFormulas();

// The longest formula text the settings load takes from a stored row; an editor takes no more.
constexpr int StoredFormulaLength = 232;

// Fills the slots from the settings rows (name, text): the four defaults first, then each row
// named 'Velkexp' whose text begins "Velk1=" .. "Velk4=" sets that formula to at most
// StoredFormulaLength characters of what follows. Later rows win; other rows are ignored.
void LoadStoredFormulas(const QList<QPair<QString, QString>>& rows);

// The text formula kind takes from the texts of the 'Velkexp' rows as LoadStoredFormulas reads
// them (the last row "Velk<kind>=" wins, at most StoredFormulaLength characters), before blanks
// and full-width signs are normalised; empty when no row holds it.
QString StoredFormulaText(const QStringList& rowTexts, int kind);

// The value of formula kind for one product. Costs enter with two decimals, coefficient and
// rates as integers; "制造费" and "总成本" are formulas 1 and 3 with the same arguments. A
// barcode coefficient below 0.001 is replaced by defaultBarcodeCoefficient. An unbalanced text
// gives 0. Raises ExpressionError (also for formulas that refer to each other in a circle) and
// ConversionError as the evaluators do.
float EvalCostFormula(int kind, int manufacturingCoefficient, int managementRate, float labourCost,
                      float partsCost, float netCost, float addedValue, float barcodeCoefficient,
                      float defaultBarcodeCoefficient, int financeRate, int salesRate, int taxRate,
                      FormulaEvaluator evaluator = FormulaEvaluator::WithScriptFallback);

} // namespace costformulas
