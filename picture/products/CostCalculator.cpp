/*
 * Evaluates the product's cost formulas through EvalCostFormula with the calculator's fixed rates
 * and barcode coefficients, and works typed values back through them. productCosts fills the costs
 * the page shows from line sums. When the lines give no positive net cost, it falls back to the
 * net cost derived from the typed total. labelPriceForTotal builds on netCostForTotal, and
 * totalForLabelPrice only divides by the barcode coefficient.
 */
#include "picture/products/CostCalculator.h"

#include <cmath>

#include "CostFormulas.h"

namespace picture {

using namespace costformulas;

// Every formula gets the same rates and both coefficients; only the kind and the four per-call
// amounts vary.
float CostCalculator::formula(int kind, float labour, float parts, float netCost, float addedValue) const {
    return EvalCostFormula(kind, rates_.manufacturing, rates_.management, labour, parts, netCost, addedValue,
                           barcodeCoefficient_, defaultBarcodeCoefficient_, rates_.finance, rates_.sales,
                           rates_.tax);
}

CostCalculator::Costs CostCalculator::productCosts(float labour, float parts, float addedValue,
                                                   float typedTotal) const {
    Costs costs;
    costs.manufacturingFee = formula(ManufacturingFeeFormula, labour, parts, 0, addedValue);
    costs.netCost = formula(NetCostFormula, labour, parts, 0, addedValue);
    // Only a positive net cost feeds the total and label price formulas; otherwise both stay empty
    // and the typed total, when it can be inverted, supplies the net cost.
    if (costs.netCost > 0) {
        costs.totalCost = formula(TotalCostFormula, labour, parts, costs.netCost, addedValue);
        costs.labelPrice = formula(LabelPriceFormula, labour, parts, costs.netCost, addedValue);
    } else if (const auto net = netCostForTotal(typedTotal, labour, parts, addedValue)) {
        costs.netCost = *net;
    }
    return costs;
}

std::optional<float> CostCalculator::netCostForTotal(float total, float labour, float parts,
                                                     float addedValue) const {
    // The total cost is evaluated at a net cost of 10 and scaled: if that gives 13, a typed total
    // of 26 yields 26 × 10 ÷ 13 = 20.
    const float totalOfTen = formula(TotalCostFormula, labour, parts, 10, addedValue);
    // Zero would divide by zero and a non-finite value would spread through the result, so both
    // give no net cost.
    if (totalOfTen == 0 || !std::isfinite(totalOfTen))
        return std::nullopt;
    return total * 10 / totalOfTen;
}

std::optional<float> CostCalculator::labelPriceForTotal(float total, float labour, float parts,
                                                        float addedValue) const {
    const auto net = netCostForTotal(total, labour, parts, addedValue);
    if (!net)
        return std::nullopt;
    return formula(LabelPriceFormula, labour, parts, *net, addedValue);
}

std::optional<float> CostCalculator::totalForLabelPrice(float labelPrice) const {
    // A coefficient of 0 gives no total instead of a division by zero.
    if (barcodeCoefficient_ == 0)
        return std::nullopt;
    return labelPrice / barcodeCoefficient_;
}

} // namespace picture
