#pragma once

#include <QStyledItemDelegate>

namespace grid {

// The in-place editor of a DataGrid's editable cells: a line edit with the stored value as
// plain text (numbers with "." and no grouping), whatever the field's type.
class GridEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace grid
