// 配件资料: the stock-unit list file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace picture {

// The stock units of the parts page, their usage units, the standard cost and the class price
// adjustment: plain rules the page applies.
namespace materialunits {

inline const QString EditEntry = QStringLiteral("编辑……");
inline const QString UnitListFile = QStringLiteral("kucundanwei.txt");

// The units offered when the unit list file has none.
QStringList defaultUnits();

struct UsageUnit {
    QString unit;
    int conversion = 1;
    bool highlighted = false; // shown red: an easily mistaken conversion
};
// The usage unit and conversion of a stock unit.
UsageUnit usageUnitOf(const QString& stockUnit);

// Standard cost per usage unit: purchase price per stock unit spread over the conversion, plus the
// adjustment and the fees. A conversion below 1 counts as 1.
double standardCost(double purchasePrice, int conversion, double adjustment, double manufacturingFee,
                    double processingFee);

// The unit list file (GBK, one unit per line, blank lines skipped); empty when there is none.
QStringList readUnitList(const QString& path);
// Writes the units one per line in GBK; false with the reason in error when it cannot.
bool writeUnitList(const QString& path, const QStringList& units, QString* error = nullptr);

// A class price adjustment typed as "+10%" or "-5%".
struct PriceAdjustment {
    bool increase = true;
    double fraction = 0; // 0.10 for 10 %
};
enum class AdjustmentParse { Ok, Cancelled, NoPercent, NoSign, NoNumber };
AdjustmentParse parsePriceAdjustment(const QString& text, PriceAdjustment& adjustment);

} // namespace materialunits

} // namespace picture
