#pragma once

#include <QString>
#include <array>

namespace db {
class Statement;
}

namespace ordermgr {

// The coefficients the label price of a product needs, read once from the fuzuxinxi rows: the
// barcode coefficient tiaomaxishu, a coefficient per main class letter (bdlei) and per
// sub-class letter (bomzilei), and the four fee rates.
class PriceCoefficients {
public:
    // Loaded, and with a barcode coefficient other than 0 (a 0 is read again at the next price).
    bool isUsable() const { return loaded_ && tiaomaxishu != 0; }

    // Reads the rows through the statement. A coefficient that is no number, or a fee row that
    // is missing or holds no integer, raises ConversionError and leaves the cache unloaded.
    void load(db::Statement& statement);

    // The product code's main class coefficient times its sub-class coefficient; a letter
    // without a row, or a character outside A .. Z, counts 0.
    float barcodeFactor(const QString& code) const;

    float tiaomaxishu = 0;
    std::array<float, 26> mainClasses{}; // bdlei by letter
    std::array<float, 26> subClasses{};  // bomzilei by letter
    int xiaosoufei = 0;                  // sales
    int guanlifei = 0;                   // management
    int caiwufei = 0;                    // finance
    int shuiwufei = 0;                   // tax

private:
    bool loaded_ = false;
};

} // namespace ordermgr
