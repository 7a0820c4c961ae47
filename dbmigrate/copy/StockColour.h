#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "Statement.h"

namespace dbmigrate {

// The colour (BLGDD) a copied stock record gets when it arrives without one: the colour (yans) of
// its part in the target's parts master, or the empty text, which is how the stock tables keep a
// record without a colour. Each part is looked up once per copy.
class StockColour {
public:
    explicit StockColour(db::Transaction& target);

    // The colour to write for a record that came with the colour copied and the part code.
    QVariant colourFor(const QVariant& copied, const QVariant& partCode);

private:
    db::Statement lookup_;
    QHash<QString, QString> colours_;
};

} // namespace dbmigrate
