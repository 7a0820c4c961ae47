/*
 * Presents a Qt item model as report records. Every method gives an empty answer (no fields, zero
 * rows, an invalid value) when the model is null, which the QPointer also reports once the model
 * is destroyed.
 */
#include "ItemModelDataSource.h"

#include <QAbstractItemModel>

namespace report {

ItemModelDataSource::ItemModelDataSource(const QAbstractItemModel* model) : model_(model) {}

QStringList ItemModelDataSource::fieldNames() const {
    QStringList names;
    if (!model_)
        return names;
    for (int column = 0; column < model_->columnCount(); ++column)
        names.append(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return names;
}

int ItemModelDataSource::rowCount() const {
    return model_ ? model_->rowCount() : 0;
}

QVariant ItemModelDataSource::value(int row, int field) const {
    if (!model_)
        return {};
    const QModelIndex index = model_->index(row, field);
    const QVariant raw = model_->data(index, Qt::EditRole);
    // The edit role gives the raw value, and the display role fills in for models that set only
    // display data.
    return raw.isValid() ? raw : model_->data(index, Qt::DisplayRole);
}

} // namespace report
