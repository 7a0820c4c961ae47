/*
 * Runs one select of pjyyb for the product code and appends one line per returned row, built from
 * trimmed text fields, the whole-number quantity shul and that quantity times count formatted
 * "0.##". A product with no rows gives an empty string.
 */
#include "BomPartsText.h"

#include "DisplayFormat.h"
#include "Statement.h"

namespace bomparts {

QString BomPartsText(db::Transaction& transaction, const QString& productCode, double count,
                     const QString& lineBreak) {
    db::Statement lines(
        transaction,
        QStringLiteral("select pjbh,pjmc,danwei,shul,llgxu,guige,yanse from pjyyb where cpbh=:code"));
    lines.setParam(QStringLiteral("code"), productCode);
    lines.execute();
    QString text;
    const auto field = [&lines](const char* name) {
        return lines.value(QString::fromLatin1(name)).toString().trimmed();
    };
    while (lines.next()) {
        // Example: shul 3 and count 2.5 write 单款数量：3 and 总数量：7.5.
        const qint64 quantity = lines.value(QStringLiteral("shul")).toLongLong();
        text += QStringLiteral("配件编号：") + field("pjbh") + QStringLiteral(" 配件名称：") + field("pjmc") +
                QStringLiteral(" 单款数量：") + QString::number(quantity) + QStringLiteral(" 单位：") +
                field("danwei") + QStringLiteral(" 规格：") + field("guige") + QStringLiteral(" 颜色：") +
                field("yanse") + QStringLiteral(" 总数量：") +
                displayformat::formatNumber(double(quantity) * count, QStringLiteral("0.##")) + lineBreak;
    }
    return text;
}

} // namespace bomparts
