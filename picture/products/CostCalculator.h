// 产品资料: the cost formulas evaluated for a product.
#pragma once

#include <optional>

#include "picture/settings/FeeRates.h"

namespace picture {

// The four cost formulas applied to one product: its fee rates and barcode coefficients are
// fixed, labour, parts, net cost and added value are given per call. Formula errors
// (ExpressionError, ConversionError) reach the caller.
class CostCalculator {
public:
    CostCalculator(const FeeRates& rates, float barcodeCoefficient, float defaultBarcodeCoefficient)
        : rates_(rates), barcodeCoefficient_(barcodeCoefficient),
          defaultBarcodeCoefficient_(defaultBarcodeCoefficient) {}

    float formula(int kind, float labour, float parts, float netCost, float addedValue) const;

    struct Costs {
        float manufacturingFee = 0;
        float netCost = 0;
        // Nothing when the net cost came from the typed total: the shown fields stay.
        std::optional<float> totalCost;
        std::optional<float> labelPrice;
    };
    // The costs of the products page from the sums of the shown lines. A product whose lines give
    // no positive net cost takes the net cost that makes its typed total cost come out.
    Costs productCosts(float labour, float parts, float addedValue, float typedTotal) const;

    // The net cost whose total cost is total (total × 10 ÷ the total cost of a net cost of 10);
    // nothing when that total cost is 0.
    std::optional<float> netCostForTotal(float total, float labour, float parts, float addedValue) const;
    // The label price of a typed total cost; nothing when the total cannot be turned back into a
    // net cost.
    std::optional<float> labelPriceForTotal(float total, float labour, float parts, float addedValue) const;
    // The total cost of a typed label price: the price ÷ the product's barcode coefficient; nothing
    // when the product has no coefficient.
    std::optional<float> totalForLabelPrice(float labelPrice) const;

    float barcodeCoefficient() const { return barcodeCoefficient_; }

private:
    FeeRates rates_;
    float barcodeCoefficient_;
    float defaultBarcodeCoefficient_;
};

} // namespace picture
