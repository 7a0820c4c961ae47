/*
 * Loads the label-price coefficients from the fuzuxinxi settings rows through one caller-supplied
 * statement, which is closed before each new query, and derives a product code's barcode factor
 * from the two class tables. load reads the barcode coefficient first, then both class tables,
 * then the four fee rates. That order matters because the main class table uses the barcode
 * coefficient as the value a stored zero stands for. loaded_ is cleared on entry and set only
 * after the last read, so a ConversionError thrown midway leaves the object unloaded.
 */
#include "ordermgr/core/PriceCoefficients.h"

#include "ConversionError.h"
#include "SettingsNumbers.h"
#include "Statement.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// Maps 'A' .. 'Z' to 0 .. 25, the slot in a 26-entry table; lowercase letters and any other
// character give -1. Example: 'C' gives 2.
int letterIndex(QChar c) {
    return (c >= 'A' && c <= 'Z') ? c.unicode() - 'A' : -1;
}

void readClassRows(db::Statement& statement, const QString& name, std::array<float, 26>& table,
                   float zeroMeans) {
    // Cleared first, so a letter without a row stays 0 and a reload drops letters no longer
    // stored.
    table.fill(0);
    statement.close();
    statement.setSql("select text from fuzuxinxi where name = :name");
    statement.setParam("name", name);
    statement.execute();
    while (statement.next()) {
        const QString text = orders::TrimRight(statement.value(0).toString());
        // Only the first character of the row's key picks the slot; a row whose key does not start
        // with an uppercase letter is skipped.
        const int index = letterIndex(settingsnumbers::CoefficientKey(text).at(0));
        if (index < 0)
            continue;
        const double value = settingsnumbers::ParseCoefficient(text);
        // A stored 0 is replaced by zeroMeans: for bdlei that is the barcode coefficient (4 when
        // there is no tiaomaxishu row), for bomzilei it is 1. A later row with the same letter
        // overwrites an earlier one.
        table[index] = value == 0 ? zeroMeans : float(value);
    }
}

int readFeeRate(db::Statement& statement, const QString& name) {
    statement.close();
    statement.setSql("select text from fuzuxinxi where name = :name");
    statement.setParam("name", name);
    statement.execute();
    // Unlike the coefficients, a fee rate has no default: a missing row or a non-integer text
    // stops the load.
    if (!statement.next())
        throw ConversionError(
            QStringLiteral("设置表 fuzuxinxi 缺少费率 %1：运行 picture-office 可补上办公室的设置。")
                .arg(name));
    const QString text = statement.value(0).toString().trimmed();
    bool ok = false;
    const int rate = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("设置表 fuzuxinxi 的费率 %1 不是整数：“%2”。").arg(name, text));
    return rate;
}

} // namespace

void PriceCoefficients::load(db::Statement& statement) {
    loaded_ = false;
    statement.close();
    statement.setSql("select text from fuzuxinxi where name = 'tiaomaxishu'");
    statement.execute();
    if (statement.next()) {
        const QString text = statement.value(0).toString().trimmed();
        bool ok = false;
        tiaomaxishu = text.toFloat(&ok);
        if (!ok)
            throw ConversionError(
                QStringLiteral("设置表 fuzuxinxi 的条码系数 tiaomaxishu 不是数字：“%1”。").arg(text));
    } else {
        // Without a tiaomaxishu row the barcode coefficient is 4, which also becomes the value of
        // every zero bdlei entry read next.
        tiaomaxishu = 4;
    }
    readClassRows(statement, QStringLiteral("bdlei"), mainClasses, tiaomaxishu);
    readClassRows(statement, QStringLiteral("bomzilei"), subClasses, 1);
    xiaosoufei = readFeeRate(statement, QStringLiteral("xiaosoufei"));
    guanlifei = readFeeRate(statement, QStringLiteral("guanlifei"));
    caiwufei = readFeeRate(statement, QStringLiteral("caiwufei"));
    shuiwufei = readFeeRate(statement, QStringLiteral("shuiwufei"));
    // Closed before loaded_ is set, leaving the caller's statement without an open query.
    statement.close();
    loaded_ = true;
}

float PriceCoefficients::barcodeFactor(const QString& code) const {
    // Both the first and the second character must be A .. Z; a code shorter than two characters
    // gives 0. Example: with bdlei B = 2.5 and bomzilei K = 3, the code "BK7" gives 2.5 × 3 = 7.5.
    const int main = code.size() > 0 ? letterIndex(code.at(0)) : -1;
    const int sub = code.size() > 1 ? letterIndex(code.at(1)) : -1;
    if (main < 0 || sub < 0)
        return 0;
    return mainClasses[main] * subClasses[sub];
}

} // namespace ordermgr
