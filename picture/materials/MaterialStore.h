#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "materials/MaterialRecord.h"
#include "materials/MaterialUnits.h"

namespace picture {

class Tdata2;

// The parts master ljxinxib and the further colours ljyanse on the data module's main
// transaction. Every value reaches the SQL as a bound parameter. The writes do not commit: the
// caller commits once the whole save went through (commit()), so a failing save leaves nothing
// half written behind for a later commit to pick up.
class MaterialStore {
public:
    explicit MaterialStore(Tdata2& data);

    std::optional<MaterialRecord> load(const QString& code);
    bool exists(const QString& code);
    void insert(const MaterialRecord& record);
    // Writes the record over the row whose code is key (the code itself may change with it).
    void update(const QString& key, const MaterialRecord& record);
    // Deletes the part row and its picture; true when a part row went.
    bool remove(const QString& code);
    // Deletes the parts in a transaction of their own, then their pictures; the number of parts
    // deleted.
    int removeAll(const QStringList& codes);
    void setLock(const QString& code, const QString& state);

    QStringList colourNames(const QString& code);
    std::optional<MaterialColour> colour(const QString& code, const QString& colourName);
    // Rewrites the colour row keyColour of the part; false when there is no such row.
    bool updateColour(const QString& code, const QString& keyColour, const MaterialColour& colour);
    void insertColour(const QString& code, const MaterialColour& colour);

    // Raises or lowers the standard cost of every part whose column (leib or zlei) holds the value,
    // keeping the cost's parts in step: the difference goes into the adjustment rgf. Returns the
    // number of parts changed.
    int adjustClassPrices(const QString& column, const QString& value,
                          const materialunits::PriceAdjustment& adjustment);
    // The latest receipt price of each part of the class plus 10 % becomes its purchase price; the
    // lines of the report, one per part after the two heading lines.
    QStringList pricesFromWarehouse(const QString& partClass);
    // Gives the part a new code, with its colours, supplier part numbers and picture; false when
    // the new code is taken.
    bool rename(const QString& oldCode, const QString& newCode);

    // The parts list: the newest rows first, of one class when partClass is not empty.
    void openList(const QString& partClass, int rows);
    void openAll();
    // Parts holding the keyword in any text column, without regard to case.
    void search(const QString& keyword);

    void commit();

private:
    void exec(const QString& sql, const QVariantMap& params);
    QVariantMap parameters(const MaterialRecord& record) const;

    Tdata2& data_;
};

} // namespace picture
