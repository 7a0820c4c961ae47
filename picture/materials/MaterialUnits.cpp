/*
 * Rules of the parts page that need no database: the stock units offered, the usage unit and
 * conversion a stock unit brings, the standard cost, the GBK unit list file and the parsing of a
 * typed class price adjustment. Each function stands alone; the page reads the list file first and
 * uses defaultUnits when that yields nothing.
 */
#include "picture/materials/MaterialUnits.h"

#include <QFile>
#include <QSaveFile>

#include "Gbk.h"

namespace picture {

namespace materialunits {

QStringList defaultUnits() {
    return {QStringLiteral("双"), QStringLiteral("个"), QStringLiteral("捆"), QStringLiteral("公斤"),
            QStringLiteral("米"), QStringLiteral("箱"), QStringLiteral("袋"), QStringLiteral("包"),
            QStringLiteral("箩"), QStringLiteral("吨")};
}

// The unit is trimmed first, so " 米 " matches. Any unit not named here gets 个 with conversion 1,
// while 个, 加仑, 盒 and 瓶 keep their own name with conversion 1.
UsageUnit usageUnitOf(const QString& stockUnit) {
    const QString unit = stockUnit.trimmed();
    if (unit == QStringLiteral("米"))
        return {QStringLiteral("厘米"), 100, false};
    if (unit == QStringLiteral("公斤"))
        return {QStringLiteral("克"), 1000, true};
    if (unit == QStringLiteral("吨"))
        return {QStringLiteral("克"), 1000000, false};
    if (unit == QStringLiteral("箩"))
        return {QStringLiteral("个"), 144, false};
    if (unit == QStringLiteral("包"))
        return {QStringLiteral("个"), 5000, true};
    if (unit == QStringLiteral("个") || unit == QStringLiteral("加仑") || unit == QStringLiteral("盒") ||
        unit == QStringLiteral("瓶"))
        return {unit, 1, false};
    return {QStringLiteral("个"), 1, false};
}

double standardCost(double purchasePrice, int conversion, double adjustment, double manufacturingFee,
                    double processingFee) {
    return purchasePrice / std::max(conversion, 1) + adjustment + manufacturingFee + processingFee;
}

QStringList readUnitList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList units;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString unit = gbk::decode(line).trimmed();
        if (!unit.isEmpty())
            units << unit;
    }
    return units;
}

bool writeUnitList(const QString& path, const QStringList& units, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString& unit : units)
        if (!unit.trimmed().isEmpty())
            bytes += gbk::encode(unit.trimmed()) + "\r\n";
    file.write(bytes);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

AdjustmentParse parsePriceAdjustment(const QString& text, PriceAdjustment& adjustment) {
    const QString typed = text.trimmed();
    // "+0%" is the preset of the page's input box, so returning it unchanged cancels.
    if (typed == QStringLiteral("+0%"))
        return AdjustmentParse::Cancelled;
    const qsizetype percent = typed.indexOf('%');
    if (percent < 0)
        return AdjustmentParse::NoPercent;
    if (!typed.startsWith('+') && !typed.startsWith('-'))
        return AdjustmentParse::NoSign;
    bool ok = false;
    // The number sits between the sign and the first '%': "+10%" gives 10 and fraction 0.10, "- 5
    // %" gives 5 after trimming, "+%" or "+x%" fail toInt and give NoNumber; text after the '%' is
    // not read.
    const int number = typed.mid(1, percent - 1).trimmed().toInt(&ok);
    if (!ok || number < 0)
        return AdjustmentParse::NoNumber;
    adjustment.increase = typed.startsWith('+');
    adjustment.fraction = number / 100.0;
    return AdjustmentParse::Ok;
}

} // namespace materialunits

} // namespace picture
