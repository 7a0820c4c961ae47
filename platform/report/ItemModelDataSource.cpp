#include "ItemModelDataSource.h"

#include <QAbstractItemModel>

namespace report {

ItemModelDataSource::ItemModelDataSource(const QAbstractItemModel* model) : m_model(model) {}

QStringList ItemModelDataSource::fieldNames() const {
    QStringList names;
    if (!m_model)
        return names;
    for (int column = 0; column < m_model->columnCount(); ++column)
        names.append(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return names;
}

int ItemModelDataSource::rowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

QVariant ItemModelDataSource::value(int row, int field) const {
    if (!m_model)
        return {};
    const QModelIndex index = m_model->index(row, field);
    const QVariant raw = m_model->data(index, Qt::EditRole);
    return raw.isValid() ? raw : m_model->data(index, Qt::DisplayRole);
}

} // namespace report
