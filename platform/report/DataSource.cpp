/*
 * Default blob and field lookup for data sources, built only on value and fieldNames.
 */
#include "DataSource.h"

namespace report {

QByteArray DataSource::blob(int row, int field) const {
    const QVariant data = value(row, field);
    // Byte arrays pass through unchanged; null gives empty bytes, and anything else gives its text
    // in UTF-8.
    if (data.typeId() == QMetaType::QByteArray)
        return data.toByteArray();
    return data.isNull() ? QByteArray() : data.toString().toUtf8();
}

int DataSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
