/*
 * Computes label prices with LabelPriceFormula from the fee rates and coefficients in
 * coefficients_. byCostFormula reads these through the shared transaction whenever they are not
 * usable, and keeps them from then on. fromBom reads a product's added value and net cost from
 * bombiao and passes them on.
 */
#include "ordermgr/core/LabelPrices.h"

#include "CostFormulas.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

float LabelPrices::byCostFormula(const QString& productCode, float netCost, float addedValue) {
    if (!coefficients_.isUsable()) {
        db::Statement read(transaction_);
        coefficients_.load(read);
        transaction_.commit();
    }
    const PriceCoefficients& c = coefficients_;
    return costformulas::EvalCostFormula(costformulas::LabelPriceFormula, 0, c.guanlifei, 0, 0, netCost,
                                         addedValue, c.barcodeFactor(productCode), c.tiaomaxishu, c.caiwufei,
                                         c.xiaosoufei, c.shuiwufei);
}

float LabelPrices::fromBom(const QString& productCode) {
    float addedValue = 0;
    float netCost = 0;
    {
        db::Statement costs(transaction_,
                            QStringLiteral("select qtft, zong from bombiao where cpbh = :cpbh"));
        costs.setParam("cpbh", productCode);
        costs.execute();
        if (!costs.next())
            return 0;
        addedValue = costs.value(0).toFloat();
        netCost = costs.value(1).toFloat();
    }
    return byCostFormula(productCode, netCost, addedValue);
}

} // namespace ordermgr
