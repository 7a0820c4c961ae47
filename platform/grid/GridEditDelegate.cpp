#include "GridEditDelegate.h"

#include <QLineEdit>

#include "DisplayFormat.h"

namespace grid {

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        text = displayformat::plainNumber(value.toDouble());
        break;
    case QMetaType::QDate:
        text = displayformat::formatDate(value.toDate());
        break;
    default:
        text = value.toString();
    }
    static_cast<QLineEdit*>(editor)->setText(text);
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

} // namespace grid
