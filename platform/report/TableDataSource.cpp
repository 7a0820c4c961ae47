/*
 * Returns an invalid QVariant for any row or field index outside the stored data, including a
 * field beyond the end of a short row.
 */
#include "TableDataSource.h"

namespace report {

QVariant TableDataSource::value(int row, int field) const {
    if (row < 0 || row >= rows_.size())
        return {};
    const QVariantList& values = rows_.at(row);
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

} // namespace report
