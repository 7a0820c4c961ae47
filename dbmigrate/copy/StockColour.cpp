#include "dbmigrate/copy/StockColour.h"

namespace dbmigrate {

StockColour::StockColour(db::Transaction& target)
    : lookup_(target, QStringLiteral("select yans from ljxinxib where ljbh = :ljbh")) {}

QVariant StockColour::colourFor(const QVariant& copied, const QVariant& partCode) {
    // An old record holds null where there is no colour, ours the empty text: both are filled.
    if (!copied.isNull() && !copied.toString().trimmed().isEmpty())
        return copied;
    if (partCode.isNull())
        return QString();
    const QString part = partCode.toString();
    auto known = colours_.constFind(part);
    if (known != colours_.constEnd())
        return *known;
    lookup_.setParam(0, part);
    lookup_.execute();
    QString colour;
    if (lookup_.next())
        colour = lookup_.value(0).toString();
    lookup_.close();
    colours_.insert(part, colour);
    return colour;
}

} // namespace dbmigrate
