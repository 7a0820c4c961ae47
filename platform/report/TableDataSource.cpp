#include "TableDataSource.h"

namespace report {

QVariant TableDataSource::value(int row, int field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList& values = m_rows.at(row);
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

} // namespace report
