/*
 * Checks `CostCalculator` under the default formulas, with fee rates chosen so the total cost is
 * 1.2 × the net cost. `SetUp` and `TearDown` both reload empty stored formulas, so a formula set
 * by one test never reaches another. The cases cover product costs worked out from labour, parts,
 * added value and a typed total, and the two conversions between a typed total and a label price.
 * They also cover a total formula of 0 that leaves no net cost, and a formula that cannot be
 * evaluated throwing to the caller.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CostFormulas.h"
#include "picture/products/CostCalculator.h"

using namespace picture;

namespace {

// The default formulas: manufacturing fee = rate% of labour, net cost = labour + parts + fee,
// total cost = (100 + the four rates)% of the net cost, label price = total × coefficient +
// added value. These rates make the total 1.2 × the net cost.
const FeeRates Rates{30, 5, 5, 5, 5};

class CostCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override { costformulas::LoadStoredFormulas({}); }
    void TearDown() override { costformulas::LoadStoredFormulas({}); }
};

// `totalCost` and `labelPrice` are `std::nullopt` where the calculator must leave those fields
// empty.
struct ProductCase {
    const char* what;
    float coefficient;
    float labour, parts, addedValue, typedTotal;
    float manufacturingFee, netCost;
    std::optional<float> totalCost, labelPrice;
};

TEST_F(CostCalculatorTest, ProductCostsFromTheShownLines) {
    // First case: fee = 30% of 10 = 3, net = 10 + 20 + 3 = 33, total = 1.2 × 33 = 39.6, label =
    // 39.6 × 3 + 1 = 119.8. With no coefficient, 79.2 = 39.6 × 2. With no lines, net = 60 ÷ 1.2 =
    // 50. Parts only: 10 × 1.2 = 12, then 12 × 1.5 + 2 = 20.
    const ProductCase cases[] = {
        {"lines give the net cost and both prices", 3, 10, 20, 1, 0, 3, 33, 39.6f, 119.8f},
        {"the typed total is ignored while the lines give a net cost", 3, 10, 20, 1, 500, 3, 33, 39.6f,
         119.8f},
        {"no coefficient: the default coefficient prices the label", 0, 10, 20, 0, 0, 3, 33, 39.6f, 79.2f},
        {"no lines: the net cost comes from the typed total, the fields stay", 3, 0, 0, 1, 60, 0, 50,
         std::nullopt, std::nullopt},
        {"no lines and no typed total: net cost 0", 3, 0, 0, 0, 0, 0, 0, std::nullopt, std::nullopt},
        {"parts only", 1.5f, 0, 10, 2, 0, 0, 10, 12, 20},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CostCalculator calculator(Rates, c.coefficient, 2);
        const CostCalculator::Costs costs =
            calculator.productCosts(c.labour, c.parts, c.addedValue, c.typedTotal);
        EXPECT_NEAR(costs.manufacturingFee, c.manufacturingFee, 0.005);
        EXPECT_NEAR(costs.netCost, c.netCost, 0.005);
        // Presence is asserted before the value is dereferenced.
        ASSERT_EQ(costs.totalCost.has_value(), c.totalCost.has_value());
        if (c.totalCost)
            EXPECT_NEAR(*costs.totalCost, *c.totalCost, 0.005);
        ASSERT_EQ(costs.labelPrice.has_value(), c.labelPrice.has_value());
        if (c.labelPrice)
            EXPECT_NEAR(*costs.labelPrice, *c.labelPrice, 0.005);
    }
}

struct TypedCase {
    const char* what;
    float coefficient;
    float typed;
    std::optional<float> expected;
};

TEST_F(CostCalculatorTest, ATypedTotalGivesTheLabelPriceAndATypedPriceTheTotal) {
    // Label price = total × coefficient + added value 1: 24 × 3 + 1 = 73, 0 × 3 + 1 = 1, and with
    // no coefficient 24 × 2 + 1 = 49. Each case has a value, so dereferencing at the check is
    // valid.
    const TypedCase totals[] = {
        {"total 24 is net cost 20", 3, 24, 73},
        {"total 0", 3, 0, 1},
        {"no coefficient: the default one", 0, 24, 49},
    };
    for (const TypedCase& c : totals) {
        SCOPED_TRACE(c.what);
        const auto price = CostCalculator(Rates, c.coefficient, 2).labelPriceForTotal(c.typed, 10, 20, 1);
        ASSERT_EQ(price.has_value(), c.expected.has_value());
        EXPECT_NEAR(*price, *c.expected, 0.005);
    }

    // The total is the price ÷ coefficient: 100 ÷ 4 = 25. A coefficient of 0 must give no total.
    const TypedCase prices[] = {
        {"price ÷ coefficient", 4, 100, 25},
        {"price 0", 4, 0, 0},
        {"no coefficient: no total, never a division by 0", 0, 100, std::nullopt},
    };
    for (const TypedCase& c : prices) {
        SCOPED_TRACE(c.what);
        const auto total = CostCalculator(Rates, c.coefficient, 2).totalForLabelPrice(c.typed);
        ASSERT_EQ(total.has_value(), c.expected.has_value());
        if (c.expected)
            EXPECT_NEAR(*total, *c.expected, 0.005);
    }
}

TEST_F(CostCalculatorTest, ATotalCostFormulaOfZeroGivesNoNetCostForATypedTotal) {
    // With the total formula always 0, no net cost can be worked back from a typed total.
    // `productCosts` then keeps the net cost at 0 and leaves the total empty.
    costformulas::SetCostFormula(costformulas::TotalCostFormula, "0");
    const CostCalculator calculator(Rates, 3, 2);
    EXPECT_FALSE(calculator.netCostForTotal(60, 0, 0, 0).has_value());
    EXPECT_FALSE(calculator.labelPriceForTotal(60, 0, 0, 0).has_value());
    const CostCalculator::Costs costs = calculator.productCosts(0, 0, 0, 60);
    EXPECT_EQ(costs.netCost, 0) << "no net cost is made up";
    EXPECT_FALSE(costs.totalCost.has_value());
}

TEST_F(CostCalculatorTest, AFormulaThatCannotBeEvaluatedReachesTheCaller) {
    // The manufacturing fee formula names itself.
    costformulas::SetCostFormula(costformulas::ManufacturingFeeFormula, "制造费+1");
    const CostCalculator calculator(Rates, 3, 2);
    // The formula's evaluation error must propagate out of `productCosts` rather than being
    // swallowed.
    EXPECT_ANY_THROW(calculator.productCosts(10, 20, 0, 0));
}

} // namespace
