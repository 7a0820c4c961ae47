#pragma once

#include <QString>

#include "ordermgr/core/PriceCoefficients.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// The label price of a product: cost formula 4 over its net cost and added value, with the
// fee rates and the class coefficients of fuzuxinxi. The coefficients are read at the first
// price and kept as long as this object lives.
class LabelPrices {
public:
    explicit LabelPrices(db::Transaction& transaction) : transaction_(transaction) {}

    // Raises ConversionError when a coefficient or a fee rate is unusable.
    float byCostFormula(const QString& productCode, float netCost, float addedValue);
    // The price from the product's costs in bombiao; 0 when the product has no row there.
    float fromBom(const QString& productCode);

private:
    db::Transaction& transaction_;
    PriceCoefficients coefficients_;
};

} // namespace ordermgr
